// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "tagcloud/SpherePoints.h"

namespace brindle {
namespace {

// One load of the cloud: draw and spread the points for state.range(0) tags. A fixed seed keeps
// the runs comparable; the cost does not depend on where the points fall.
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
    const auto pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    state.counters["distances/s"]
        = benchmark::Counter(static_cast<double>(pairs * TCalcEntropicSphere3DPoints::passCount),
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
