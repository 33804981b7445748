// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <random>

#include "tagcloud/CvxMath.h"

namespace brindle {

// Places n points on the unit sphere: scatters them at random, then spreads them by pushing
// the two closest points apart a fixed number of times. The result is well spread but uneven,
// and differs from one call to the next, so every load of the cloud looks different.
class TCalcEntropicSphere3DPoints
{
public:
    static constexpr int passCount = 1000;
    static constexpr long double stepFraction = 0.1L;

    // Raises when numItems < 2.
    explicit TCalcEntropicSphere3DPoints(std::int32_t numItems);

    std::int32_t numItems() const { return m_numItems; }

    // Replaces the contents of points with numItems unit vectors, drawn from a generator
    // seeded from the clock on every call.
    void getAryPoints3D_Raw(TDynamicCVXVec3DRealArray& points) const;

    // The same with draws taken from generator, so that a run can be repeated. The generator
    // must give uniform 32-bit words, as std::mt19937 does.
    template <typename TGenerator>
    void getAryPoints3D_Raw(TDynamicCVXVec3DRealArray& points, TGenerator& generator) const;

    // A std::mt19937 seeded from the clock's nanoseconds.
    static std::mt19937 clockSeededGenerator();

    // One coordinate draw: a uniform integer in -1000..999 taken from the next 32-bit word, as
    // word mod 2000 - 1000. Words at or above the largest multiple of 2000 below 2^32 are
    // dropped and the next one is taken, so that no value is favoured.
    template <typename TGenerator>
    static std::int32_t drawCoordinate(TGenerator& generator);

private:
    // Empties points, checks the count and sizes points to numItems zero vectors.
    void preparePoints(TDynamicCVXVec3DRealArray& points) const;
    // The passes that push the closest pair apart.
    static void spreadPoints(TDynamicCVXVec3DRealArray& points);

    std::int32_t m_numItems;
};

template <typename TGenerator>
std::int32_t TCalcEntropicSphere3DPoints::drawCoordinate(TGenerator& generator)
{
    static_assert(TGenerator::min() == 0 && TGenerator::max() == std::numeric_limits<std::uint32_t>::max(),
                  "the coordinate draw needs a generator of uniform 32-bit words");
    constexpr std::uint64_t range = 2000;
    constexpr std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
    std::uint64_t word = generator();
    while (word >= limit)
        word = generator();
    return static_cast<std::int32_t>(word % range) - 1000;
}

template <typename TGenerator>
void TCalcEntropicSphere3DPoints::getAryPoints3D_Raw(TDynamicCVXVec3DRealArray& points, TGenerator& generator) const
{
    preparePoints(points);
    for (CVX_Vec3D& point : points) {
        // Separate statements: the draws must be taken X, then Y, then Z.
        const long double x = drawCoordinate(generator) / 1000.0L;
        const long double y = drawCoordinate(generator) / 1000.0L;
        const long double z = drawCoordinate(generator) / 1000.0L;
        point = normalizeVector3D(newCVX_Vec3D_real(x, y, z));
    }
    if (points.size() > 2)
        spreadPoints(points);
}

} // namespace brindle
