// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/SpherePoints.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "common/BrindleError.h"

namespace brindle {

namespace {

// The sum under the root of distance3D, computed the same way so that its root is that distance.
long double squaredDistance(const CVX_Vec3D& a, const CVX_Vec3D& b)
{
    const long double dx = a.X - b.X;
    const long double dy = a.Y - b.Y;
    const long double dz = a.Z - b.Z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

TCalcEntropicSphere3DPoints::TCalcEntropicSphere3DPoints(std::int32_t numItems)
    : m_numItems(numItems)
{
    if (numItems < 2)
        throw EBrindleError("TCalcEntropicSphere3DPoints.Create", "The number of items is less than 2.");
}

void TCalcEntropicSphere3DPoints::getAryPoints3D_Raw(TDynamicCVXVec3DRealArray& points) const
{
    std::mt19937 generator = clockSeededGenerator();
    getAryPoints3D_Raw(points, generator);
}

std::mt19937 TCalcEntropicSphere3DPoints::clockSeededGenerator()
{
    // Both halves of the nanosecond count go into the seed, so two loads in a row never
    // share an arrangement.
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    return std::mt19937(seed);
}

void TCalcEntropicSphere3DPoints::preparePoints(TDynamicCVXVec3DRealArray& points) const
{
    points.clear();
    if (m_numItems < 1)
        throw EBrindleError("TCalcEntropicSphere3DPoints.getAryPoints3D_raw", "The number of items is less than 1.");
    points.assign(static_cast<std::size_t>(m_numItems), CVX_Vec3D{});
}

// Each pass pushes apart the closest pair, the first in (i, j) order among pairs equally
// close: the pair with the least distance3D, and of those the least i, then the least j. Every
// point i keeps the nearest point after it in that order, so a pass finds the pair among n
// rows instead of n x n / 2 pairs: of the rows, only those of the two points moved, and those
// whose nearest was one of them, are looked over again; the others only compare their distance
// to each moved point with the nearest they have.
void TCalcEntropicSphere3DPoints::spreadPoints(TDynamicCVXVec3DRealArray& points)
{
    const std::size_t n = points.size();
    struct TNearest
    {
        long double distance = std::numeric_limits<long double>::infinity();
        std::size_t j = 0;
    };
    const auto nearestAfter = [&](std::size_t i) {
        TNearest nearest;
        long double nearestSquared = std::numeric_limits<long double>::infinity();
        for (std::size_t j = i + 1; j < n; ++j) {
            // A pair no nearer in squares is no nearer in roots, and a tie keeps the first j.
            const long double squared = squaredDistance(points[i], points[j]);
            if (squared >= nearestSquared)
                continue;
            if (const long double d = std::sqrt(squared); d < nearest.distance) {
                nearest = {d, j};
                nearestSquared = squared;
            }
        }
        return nearest;
    };
    std::vector<TNearest> rows(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        rows[i] = nearestAfter(i);
    for (int pass = 0; pass < passCount; ++pass) {
        std::size_t closestI = 0;
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (rows[i].distance < rows[closestI].distance)
                closestI = i;
        const std::size_t closestJ = rows[closestI].j;
        // Each point moves away from the other by a tenth of their separation. Two unit
        // vectors pushed apart this way keep a length of at least 1, so neither can vanish.
        const CVX_Vec3D a = points[closestI];
        const CVX_Vec3D b = points[closestJ];
        const CVX_Vec3D ab{b.X - a.X, b.Y - a.Y, b.Z - a.Z};
        constexpr long double awayFromA = 1.0L + stepFraction;
        points[closestJ] = CVX_Vec3D{a.X + awayFromA * ab.X, a.Y + awayFromA * ab.Y, a.Z + awayFromA * ab.Z};
        points[closestI] = CVX_Vec3D{a.X - stepFraction * ab.X, a.Y - stepFraction * ab.Y, a.Z - stepFraction * ab.Z};
        points[closestJ] = normalizeVector3D(points[closestJ]);
        points[closestI] = normalizeVector3D(points[closestI]);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (i == closestI || i == closestJ || rows[i].j == closestI || rows[i].j == closestJ) {
                rows[i] = nearestAfter(i);
                continue;
            }
            for (const std::size_t moved : {closestI, closestJ}) {
                if (moved <= i)
                    continue;
                // Equal roots can come from different squares: the root decides, then the j.
                const long double d = std::sqrt(squaredDistance(points[i], points[moved]));
                if (d < rows[i].distance || (d == rows[i].distance && moved < rows[i].j))
                    rows[i] = {d, moved};
            }
        }
    }
}

} // namespace brindle
