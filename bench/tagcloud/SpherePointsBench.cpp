// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "tagcloud/SpherePoints.h"

namespace brindle {
namespace {

// One load of the cloud: draw and spread the points for state.range(0) tags. A fixed seed keeps
// the runs comparable; the cost varies a little with where the points fall (how many points
// have one of the pair just moved as their nearest).
void BM_SpherePoints(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const TCalcEntropicSphere3DPoints sphere(n);
    TDynamicCVXVec3DRealArray points;
    std::mt19937 generator(12345);
    for (auto _ : state) {
        sphere.getAryPoints3D_Raw(points, generator);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.counters["passes/s"] = benchmark::Counter(static_cast<double>(TCalcEntropicSphere3DPoints::passCount),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpherePoints)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The same as the program calls it, seeded from the clock.
void BM_SpherePointsClockSeeded(benchmark::State& state)
{
    const TCalcEntropicSphere3DPoints sphere(static_cast<std::int32_t>(state.range(0)));
    TDynamicCVXVec3DRealArray points;
    for (auto _ : state) {
        sphere.getAryPoints3D_Raw(points);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_SpherePointsClockSeeded)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindle
