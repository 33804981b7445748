// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "RaisedMessage.h"
#include "common/BrindleError.h"
#include "tagcloud/SpherePoints.h"

namespace brindle {
namespace {

// A generator that replays the given 32-bit words, from the start again when they run out.
class ScriptedWords
{
public:
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    // The static min() and max() let std::mt19937-style code, including drawCoordinate, accept
    // this replay generator as a uniform random bit generator.
    explicit ScriptedWords(std::vector<result_type> words)
        : m_words(std::move(words))
    {
    }

    // m_taken counts every word handed out, including words rejected by the draw, so tests can
    // check how many words one coordinate used.
    result_type operator()() { return m_words.at(m_taken++ % m_words.size()); }
    std::size_t taken() const { return m_taken; }

private:
    std::vector<result_type> m_words;
    std::size_t m_taken = 0;
};

// The word that draws coordinate c (in -1000..999).
std::uint32_t wordFor(int c)
{
    // Below the rejection limit a word w draws w % 2000 - 1000, as the cases 1000 → 0 and 2000 →
    // -1000 show. So c + 1000 draws c: wordFor(300) = 1300 draws 300.
    return static_cast<std::uint32_t>(c + 1000);
}

// The points as drawn, before any spreading: X, Y, Z per point, point after point.
TDynamicCVXVec3DRealArray drawnPoints(std::mt19937 generator, int n)
{
    TDynamicCVXVec3DRealArray points;
    for (int k = 0; k < n; ++k) {
        // The three coordinates are drawn in X, Y, Z order, scaled from -1000..999 to -1..0.999,
        // then normalised onto the unit sphere.
        const long double x = TCalcEntropicSphere3DPoints::drawCoordinate(generator) / 1000.0L;
        const long double y = TCalcEntropicSphere3DPoints::drawCoordinate(generator) / 1000.0L;
        const long double z = TCalcEntropicSphere3DPoints::drawCoordinate(generator) / 1000.0L;
        points.push_back(normalizeVector3D(newCVX_Vec3D_real(x, y, z)));
    }
    return points;
}

// The spreading written out plainly, with the number of passes open.
TDynamicCVXVec3DRealArray referenceSpread(TDynamicCVXVec3DRealArray p, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass starts from pair (0, 1) and replaces it only on a strictly smaller distance.
        // On ties the earliest pair in i-then-j order wins. This needs at least two points.
        std::size_t bi = 0;
        std::size_t bj = 1;
        for (std::size_t i = 0; i < p.size(); ++i)
            for (std::size_t j = i + 1; j < p.size(); ++j)
                if (distance3D(p[i], p[j]) < distance3D(p[bi], p[bj])) {
                    bi = i;
                    bj = j;
                }
        const CVX_Vec3D a = p[bi];
        const CVX_Vec3D b = p[bj];
        // The closer pair is pushed apart along d by a tenth of d on each side. For a = (1,0,0)
        // and b = (0,1,0), d = (-1,1,0), b becomes (-0.1,1.1,0) and a becomes (1.1,-0.1,0), both
        // then renormalised.
        const CVX_Vec3D d{b.X - a.X, b.Y - a.Y, b.Z - a.Z};
        p[bj] = {a.X + (1 + 0.1L) * d.X, a.Y + (1 + 0.1L) * d.Y, a.Z + (1 + 0.1L) * d.Z};
        // Both new positions come from the copies a and b, so assigning p[bj] before p[bi] does
        // not change the result. Coincident points have d = 0 and stay put.
        p[bi] = {a.X - 0.1L * d.X, a.Y - 0.1L * d.Y, a.Z - 0.1L * d.Z};
        p[bj] = normalizeVector3D(p[bj]);
        p[bi] = normalizeVector3D(p[bi]);
    }
    return p;
}

long double smallestDistance(const TDynamicCVXVec3DRealArray& p)
{
    // With fewer than two points no pair exists and infinity is returned.
    long double smallest = std::numeric_limits<long double>::infinity();
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = i + 1; j < p.size(); ++j)
            smallest = std::min(smallest, distance3D(p[i], p[j]));
    return smallest;
}

TEST(SpherePoints, FewerThanTwoItemsAreRefused)
{
    // INT32_MIN checks that very negative counts are refused rather than wrapping round.
    for (const std::int32_t n : {1, 0, -1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(raisedMessage([n] { TCalcEntropicSphere3DPoints points(n); }),
                  "(TCalcEntropicSphere3DPoints.Create) The number of items is less than 2.");
    }
    EXPECT_EQ(TCalcEntropicSphere3DPoints(2).numItems(), 2);
}

TEST(SpherePoints, EachCoordinateIsAnEvenDrawFromMinus1000To999)
{
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint32_t lastKept = 4294965999u; // the largest multiple of 2000 below 2^32, less one
    struct Case
    {
        std::vector<std::uint32_t> words;
        std::int32_t draw;
        std::size_t taken;
    };
    const Case cases[] = {
        {{0}, -1000, 1},
        {{1000}, 0, 1},
        {{1999}, 999, 1},
        {{2000}, -1000, 1},
        {{lastKept}, 999, 1},
        {{lastKept + 1, 7}, -993, 2}, // the uneven tail is dropped
        {{top, top - 1, 2001}, -999, 3},
    };
    for (const Case& c : cases) {
        ScriptedWords words(c.words);
        EXPECT_EQ(TCalcEntropicSphere3DPoints::drawCoordinate(words), c.draw) << c.words.front();
        EXPECT_EQ(words.taken(), c.taken);
    }
}

TEST(SpherePoints, TwoPointsComeBackAsDrawnInXYZOrder)
{
    ScriptedWords words({wordFor(300), wordFor(400), wordFor(0), wordFor(0), wordFor(0), wordFor(-500)});
    // The array starts with five filler entries to show the call replaces its contents instead of
    // appending.
    TDynamicCVXVec3DRealArray points(5, newCVX_Vec3D_real(9, 9, 9));
    TCalcEntropicSphere3DPoints(2).getAryPoints3D_Raw(points, words);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], normalizeVector3D(newCVX_Vec3D_real(0.3L, 0.4L, 0)));
    EXPECT_EQ(points[1], newCVX_Vec3D_real(0, 0, -1));
    // Two points times three coordinates consume exactly six words.
    EXPECT_EQ(words.taken(), 6u);

    // Likewise from the real generator: two points are not spread, however close they lie.
    std::mt19937 generator(7);
    TCalcEntropicSphere3DPoints(2).getAryPoints3D_Raw(points, generator);
    EXPECT_EQ(points, drawnPoints(std::mt19937(7), 2));
}

TEST(SpherePoints, AZeroDrawRaisesTheNormalisationError)
{
    // Every word draws 0, so the first point is (0,0,0) and cannot be normalised.
    ScriptedWords zeros({wordFor(0)});
    TDynamicCVXVec3DRealArray points;
    EXPECT_EQ(raisedMessage([&] { TCalcEntropicSphere3DPoints(4).getAryPoints3D_Raw(points, zeros); }),
              "(normalizeVector3D) The value calculated for adjusting the vector "
              "to the unit vector is virtually zero.");
}

TEST(SpherePoints, SpreadingRunsExactlyAThousandPasses)
{
    const auto expectThousandPasses
        = [](const TDynamicCVXVec3DRealArray& points, const TDynamicCVXVec3DRealArray& drawn) {
              EXPECT_EQ(points, referenceSpread(drawn, 1000));
              // The 999- and 1001-pass references must differ, which pins the count to exactly
              // 1000.
              EXPECT_NE(points, referenceSpread(drawn, 999));
              EXPECT_NE(points, referenceSpread(drawn, 1001));
          };
    // 50: a full cloud, where most passes look over only a few of the points' nearest.
    for (const int n : {3, 6, 50}) {
        SCOPED_TRACE(n);
        const std::uint32_t seed = 20240u + static_cast<std::uint32_t>(n);
        std::mt19937 generator(seed);
        TDynamicCVXVec3DRealArray points;
        TCalcEntropicSphere3DPoints(n).getAryPoints3D_Raw(points, generator);
        expectThousandPasses(points, drawnPoints(std::mt19937(seed), n));
    }

    // +X, +Y, +Z and -X: five pairs lie exactly sqrt(2) apart, and the first of them, (0, 1),
    // must be the one pushed first.
    SCOPED_TRACE("tie");
    // The words draw (0.999,0,0), (0,0.999,0), (0,0,0.999) and (-0.999,0,0). These normalise to
    // the exact axis vectors the reference below starts from. Only pair (0, 3) lies 2 apart.
    ScriptedWords words({wordFor(999), wordFor(0), wordFor(0), wordFor(0), wordFor(999), wordFor(0), wordFor(0),
                         wordFor(0), wordFor(999), wordFor(-999), wordFor(0), wordFor(0)});
    TDynamicCVXVec3DRealArray points;
    TCalcEntropicSphere3DPoints(4).getAryPoints3D_Raw(points, words);
    expectThousandPasses(points, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}});
}

TEST(SpherePoints, EqualPointsStayTogetherAndTheThirdStaysPut)
{
    // Points 0 and 1 coincide: their step is zero, so they stay the closest pair on every pass.
    ScriptedWords words({wordFor(600), wordFor(-800), wordFor(0), wordFor(600), wordFor(-800), wordFor(0), wordFor(0),
                         wordFor(0), wordFor(999)});
    TDynamicCVXVec3DRealArray points;
    // The third point normalises to (0,0,1), sqrt(2) from the coincident pair. So distance 0 stays
    // smallest, and the third point is never chosen.
    TCalcEntropicSphere3DPoints(3).getAryPoints3D_Raw(points, words);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], points[1]);
    // These are only near 0.6 and -0.8 because normalising (0.6,-0.8,0) in long double need not
    // give those decimals exactly.
    EXPECT_NEAR(static_cast<double>(points[0].X), 0.6, 1e-15);
    EXPECT_NEAR(static_cast<double>(points[0].Y), -0.8, 1e-15);
    EXPECT_EQ(points[2], newCVX_Vec3D_real(0, 0, 1));
}

TEST(SpherePoints, SpreadPointsAreUnitVectorsFartherApart)
{
    for (const int n : {3, 50}) {
        SCOPED_TRACE(n);
        std::mt19937 generator(99);
        TDynamicCVXVec3DRealArray points;
        TCalcEntropicSphere3DPoints(n).getAryPoints3D_Raw(points, generator);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(n));
        for (const CVX_Vec3D& p : points)
            EXPECT_NEAR(static_cast<double>(std::sqrt(vectorDotProduct(p, p))), 1.0, 1e-15);
        // Spreading must raise the smallest pairwise distance above that of the unspread draw from
        // the same seed.
        EXPECT_GT(smallestDistance(points), smallestDistance(drawnPoints(std::mt19937(99), n)));
    }
}

TEST(SpherePoints, EveryCallFromTheClockGivesANewArrangement)
{
    const TCalcEntropicSphere3DPoints sphere(5);
    TDynamicCVXVec3DRealArray first;
    TDynamicCVXVec3DRealArray second;
    // The overload without a generator must draw from a fresh source on each call, so two calls on
    // the same object differ.
    sphere.getAryPoints3D_Raw(first);
    sphere.getAryPoints3D_Raw(second);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_NE(first, second);
}

} // namespace
} // namespace brindle
