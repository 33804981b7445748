// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "RaisedMessage.h"
#include "common/BrindleError.h"
#include "tagcloud/CvxMath.h"

namespace brindle {
namespace {

// Tolerance for expectNear, applied after conversion to double.
constexpr long double kTolerance = 1e-15L;

const std::string kZeroVectorMessage
    = "(normalizeVector3D) The value calculated for adjusting the vector to the unit vector is virtually zero.";

// Compares component by component in double, because EXPECT_NEAR takes doubles; long double
// differences finer than double precision are not seen.
void expectNear(const CVX_Vec3D& actual, const CVX_Vec3D& expected, long double tolerance = kTolerance)
{
    EXPECT_NEAR(static_cast<double>(actual.X), static_cast<double>(expected.X), static_cast<double>(tolerance));
    EXPECT_NEAR(static_cast<double>(actual.Y), static_cast<double>(expected.Y), static_cast<double>(tolerance));
    EXPECT_NEAR(static_cast<double>(actual.Z), static_cast<double>(expected.Z), static_cast<double>(tolerance));
}

// Square root of the self dot product, used to check that rotations keep unit length.
long double vectorLength(const CVX_Vec3D& v)
{
    return std::sqrt(vectorDotProduct(v, v));
}

// The smallest long double above 1: off by one rounding step, and shown as "1" in a message
// that keeps 15 significant digits.
const long double kJustAboveOne = std::nextafter(1.0L, 2.0L);
// The mirror of kJustAboveOne: one rounding step below -1.
const long double kJustBelowMinusOne = std::nextafter(-1.0L, -2.0L);

// Toward zero, and the edges of the 32-bit range both ways: an integer part that fits is kept
// even a hair below the next integer; one that does not, or NaN, raises.
TEST(CvxMathScalars, TruncToInt32KeepsIntegerPartsThatFitAndRaisesForTheRest)
{
    // The long doubles one step inside 2^31 and -2^31 - 1: their integer parts, 2147483647 and
    // -2147483648 (from -2147483648.99...), are the int32 limits, while 2^31, -2^31 - 1, NaN and
    // infinity must raise.
    const long double justBelowLimit = std::nextafter(2147483648.0L, 0.0L);
    const long double justAboveLimit = std::nextafter(-2147483649.0L, 0.0L);
    const struct
    {
        long double value;
        std::int32_t expected;
    } fitting[]
        = {{1.99L, 1}, {-1.99L, -1}, {-0.5L, 0}, {justBelowLimit, 2147483647}, {justAboveLimit, -2147483647 - 1}};
    for (const auto& c : fitting)
        EXPECT_EQ(truncToInt32(c.value), c.expected) << static_cast<double>(c.value);
    for (const long double value : {2147483648.0L, -2147483649.0L, std::numeric_limits<long double>::quiet_NaN(),
                                    std::numeric_limits<long double>::infinity()})
        EXPECT_EQ(raisedMessage([&] { truncToInt32(value); }), "Integer overflow") << static_cast<double>(value);
}

TEST(CvxMathScalars, VirtuallyZeroIsStrictlyBelowOneMillionth)
{
    // One millionth itself is not virtually zero, anything smaller in magnitude is, and NaN is
    // not.
    EXPECT_FALSE(isVirtuallyZero(1e-6L));
    EXPECT_FALSE(isVirtuallyZero(-1e-6L));
    EXPECT_TRUE(isVirtuallyZero(-9.9e-7L));
    EXPECT_TRUE(isVirtuallyZero(0.0L));
    EXPECT_FALSE(isVirtuallyZero(std::numeric_limits<long double>::quiet_NaN()));
}

TEST(CvxMathScalars, AnglesAreInDegrees)
{
    EXPECT_NEAR(static_cast<double>(degreesToRadians(180.0L)), std::numbers::pi, 1e-15);
    // The round trip allows 1e-13 rather than 1e-15.
    EXPECT_NEAR(static_cast<double>(radiansToDegrees(degreesToRadians(37.5L))), 37.5, 1e-13);
    EXPECT_NEAR(static_cast<double>(cos_degrees(60.0L)), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(sin_degrees(30.0L)), 0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(sin_degrees(-90.0L)), -1.0, 1e-15);
}

TEST(CvxMathScalars, RescaleOneToOneMapsOntoZeroToOne)
{
    // All four cases agree with (x + 1) / 2: -0.5 gives 0.25.
    EXPECT_EQ(rescaleOneToOne(-1.0L), 0.0L);
    EXPECT_EQ(rescaleOneToOne(0.0L), 0.5L);
    EXPECT_EQ(rescaleOneToOne(1.0L), 1.0L);
    EXPECT_EQ(rescaleOneToOne(-0.5L), 0.25L);
}

TEST(CvxMathScalars, RectAltToRectHasInclusiveEdges)
{
    struct Case
    {
        TRectAlt alt;
        TRect rect;
    };
    // TRectAlt is given as left, top, width, height, and TRect ends at left + width - 1 and top +
    // height - 1; {5, 7, 1, 1} covers the single pixel at 5, 7.
    const Case cases[] = {
        {{0, 0, 10, 20}, {0, 0, 9, 19}},
        {{5, 7, 1, 1}, {5, 7, 5, 7}},
        {{-3, -4, 0, 0}, {-3, -4, -4, -5}}, // an empty rectangle ends before it starts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectAltToRect(c.alt), c.rect);
        // dst starts filled with 99, so the overload with an output must write every field.
        TRect dst{99, 99, 99, 99};
        rectAltToRect(c.alt, dst);
        EXPECT_EQ(dst, c.rect);
    }
    // INT32_MAX + 2 - 1 and INT32_MIN + 0 - 1 both fall outside the 32-bit range, so both must
    // raise.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(raisedMessage([&] { rectAltToRect(TRectAlt{big, 0, 2, 1}); }), "Integer overflow");
    EXPECT_EQ(raisedMessage([&] {
                  rectAltToRect(TRectAlt{0, std::numeric_limits<std::int32_t>::min(), 1, 0});
              }),
              "Integer overflow");
}

// Every range guard, just outside [-1, 1] by a single rounding step and well outside; the value
// is appended with at most 15 significant digits.
TEST(CvxMathRanges, ValuesOutsideMinusOneToOneRaiseWithTheValue)
{
    struct Case
    {
        long double value;
        const char* shown;
    };
    // kJustAboveOne is one rounding step above 1 but shows as "1" with 15 significant digits. The
    // value 1/3 + 1 shows the cut to 15 digits, and 1e20 shows the exponent form.
    const Case cases[] = {
        {kJustAboveOne, "1"},
        {kJustBelowMinusOne, "-1"},
        {1.0000001L, "1.0000001"},
        {-2.5L, "-2.5"},
        {1.0L / 3.0L + 1.0L, "1.33333333333333"},
        {1e20L, "1e+20"},
        {std::numeric_limits<long double>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(raisedMessage([&] { rescaleOneToOne(c.value); }),
                  std::string("(rescaleOneToOne) The value is not in the range of -1 to 1: ") + c.shown);

        // virtualToScreenCoords converts through its reference, so the value is checked unchanged
        // after the call raises.
        long double value = c.value;
        EXPECT_EQ(raisedMessage([&] { virtualToScreenCoords(value, 100); }),
                  std::string("(virtualToScreenCoords) The value is out of range(-1, 1): ") + c.shown);
        EXPECT_EQ(value, c.value) << "a failed conversion leaves the value as it was";

        // Preset so that the test sees a rejected Z write nothing into closeness.
        long double closeness = 0.75L;
        EXPECT_EQ(raisedMessage([&] { calcFontSizeRatio(c.value, closeness); }),
                  std::string("(calcFontSizeRatio) Invalid Z coordinate: ") + c.shown);
        EXPECT_EQ(closeness, 0.75L);

        // One axis out of range is enough for the 3D projection to raise, and it raises with the
        // one-axis conversion's message.
        for (const CVX_Vec3D& v :
             {newCVX_Vec3D_real(c.value, 0, 0), newCVX_Vec3D_real(0, c.value, 0), newCVX_Vec3D_real(0, 0, c.value)}) {
            EXPECT_EQ(raisedMessage([&] {
                          virtual3DToScreenCoords3D(TProjectionArea{800, 800, 1000, 1000}, v);
                      }),
                      std::string("(virtualToScreenCoords) The value is out of range(-1, 1): ") + c.shown);
        }
    }
}

TEST(CvxMathVectors, NormalizeGivesUnitLengthOrRaises)
{
    // (3, 4, 0) has length 5, giving (0.6, 0.8, 0); (0, 0, -1e-6) has a length of exactly one
    // millionth and still normalises.
    expectNear(normalizeVector3D(newCVX_Vec3D_real(3, 4, 0)), newCVX_Vec3D_real(0.6L, 0.8L, 0));
    expectNear(normalizeVector3D(newCVX_Vec3D_real(0, 0, -1e-6L)), newCVX_Vec3D_real(0, 0, -1));
    expectNear(normalizeVector3D(newCVX_Vec3D_real(1e300L, 1e300L, 0)),
               newCVX_Vec3D_real(std::sqrt(0.5L), std::sqrt(0.5L), 0));

    // Their lengths are 0, 1e-7 and about 8.66e-7, all below one millionth.
    for (const CVX_Vec3D& tiny :
         {newCVX_Vec3D_real(0, 0, 0), newCVX_Vec3D_real(1e-7L, 0, 0), newCVX_Vec3D_real(5e-7L, -5e-7L, 5e-7L)}) {
        EXPECT_EQ(raisedMessage([&] { normalizeVector3D(tiny); }), kZeroVectorMessage);
        // Every rotation normalises its input first.
        EXPECT_EQ(raisedMessage([&] { rotateVec3DAroundAxis_X(tiny, true, 10); }), kZeroVectorMessage);
        EXPECT_EQ(raisedMessage([&] { rotateVec3DAroundAxis_Y(tiny, false, 10); }), kZeroVectorMessage);
        EXPECT_EQ(raisedMessage([&] { vec3DToNormRotationMatrixRow(tiny); }), kZeroVectorMessage);
    }
}

TEST(CvxMathVectors, DotDistanceAndAngle)
{
    const CVX_Vec3D front = newCVX_Vec3D_real(0, 0, -1);
    // 4 - 10 + 18 = 12, and the points differ by (1, 2, 2), whose length is 3.
    EXPECT_EQ(vectorDotProduct(newCVX_Vec3D_real(1, 2, 3), newCVX_Vec3D_real(4, -5, 6)), 12.0L);
    EXPECT_EQ(distance3D(newCVX_Vec3D_real(1, 1, 1), newCVX_Vec3D_real(2, 3, 3)), 3.0L);

    EXPECT_EQ(vectorAngleBetween_degrees(front, front), 0.0L);
    EXPECT_NEAR(static_cast<double>(vectorAngleBetween_degrees(front, newCVX_Vec3D_real(0, 0, 1))), 180.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(vectorAngleBetween_degrees(front, newCVX_Vec3D_real(1, 0, 0))), 90.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(vectorAngleBetween_degrees(front, normalizeVector3D(newCVX_Vec3D_real(1, 0, -1)))),
                45.0, 1e-12);

    // Dot products pushed past +-1 by rounding still give an angle, not NaN.
    const CVX_Vec3D overlong = newCVX_Vec3D_real(0, 0, -kJustAboveOne);
    // The ASSERT makes sure the dot product really exceeds 1, where an arc cosine has no real
    // value; the angle must still come out as 0 or 180.
    ASSERT_GT(vectorDotProduct(overlong, front), 1.0L);
    EXPECT_EQ(vectorAngleBetween_degrees(overlong, front), 0.0L);
    EXPECT_NEAR(static_cast<double>(vectorAngleBetween_degrees(overlong, newCVX_Vec3D_real(0, 0, 1))), 180.0, 1e-12);
}

TEST(CvxMathVectors, MatrixActsOnTheNormalisedVectorAsAColumn)
{
    // (0, 0, 2) normalises to (0, 0, 1) and gains a trailing 1; converting back drops the fourth
    // entry.
    EXPECT_EQ(vec3DToNormRotationMatrixRow(newCVX_Vec3D_real(0, 0, 2)), (TRotationMatrixRow{0, 0, 1, 1}));
    EXPECT_EQ(rotationMatrixRowToVec3D(TRotationMatrixRow{1, 2, 3, 4}), newCVX_Vec3D_real(1, 2, 3));

    // Not a rotation: tells m * column apart from row * m, and shows the fourth column acting
    // through the row's trailing 1 while the fourth row is dropped.
    TRotationMatrix m{};
    m[0] = {1, 2, 0, 5};
    m[1] = {0, 1, 0, 0};
    m[2] = {0, 0, 1, 0};
    m[3] = {7, 7, 7, 7};
    // (0, 3, 0) normalises to (0, 1, 0), giving the row (0, 1, 0, 1). As m times a column this
    // gives x = 2·1 + 5·1 = 7, y = 1 and z = 0. The row times m would give y = 1 + 7 = 8, and
    // skipping the normalisation would give x = 11.
    expectNear(multiplyVec3DByMatrix(newCVX_Vec3D_real(0, 3, 0), m), newCVX_Vec3D_real(7, 1, 0));
}

TEST(CvxMathVectors, RotationsTurnTheNormalisedVector)
{
    struct Case
    {
        const char* name;
        CVX_Vec3D (*rotate)(const CVX_Vec3D&, bool, long double);
        CVX_Vec3D from;
        bool counterClockwise;
        long double angle;
        CVX_Vec3D to;
    };
    // Each case gives a rotation, its direction flag, an angle in degrees and the expected unit
    // result; inputs whose length is not 1 check the normalisation. X by 30 turns (0, 1, 0) to (0,
    // cos 30°, sin 30°), and Y by -30 counter-clockwise turns +X to (cos 30°, 0, sin 30°).
    const Case cases[] = {
        {"Y: the input is normalised, +X turns to the front", rotateVec3DAroundAxis_Y, {2, 0, 0}, true, 90, {0, 0, -1}},
        {"Y clockwise", rotateVec3DAroundAxis_Y, {2, 0, 0}, false, 90, {0, 0, 1}},
        {"Y: front turns to -X", rotateVec3DAroundAxis_Y, {0, 0, -1}, true, 90, {-1, 0, 0}},
        {"X: front turns down", rotateVec3DAroundAxis_X, {0, 0, -1}, true, 90, {0, 1, 0}},
        {"X clockwise: front turns up", rotateVec3DAroundAxis_X, {0, 0, -1}, false, 90, {0, -1, 0}},
        {"X leaves the X axis alone", rotateVec3DAroundAxis_X, {-5, 0, 0}, true, 33, {-1, 0, 0}},
        {"Y leaves the Y axis alone", rotateVec3DAroundAxis_Y, {0, 0.5L, 0}, false, 33, {0, 1, 0}},
        {"X by 30", rotateVec3DAroundAxis_X, {0, 1, 0}, true, 30, {0, std::sqrt(3.0L) / 2, 0.5L}},
        {"Y by -30", rotateVec3DAroundAxis_Y, {1, 0, 0}, true, -30, {std::sqrt(3.0L) / 2, 0, 0.5L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.rotate(c.from, c.counterClockwise, c.angle), c.to);
    }
}

TEST(CvxMathVectors, RotationsKeepLengthAndUndoEachOther)
{
    // A unit start that lies on no axis, so neither rotation leaves it where it was.
    const CVX_Vec3D start = normalizeVector3D(newCVX_Vec3D_real(0.3L, -0.7L, 0.2L));
    // The angles cover two whole turns backwards, zero, a tiny angle and nearly a full turn.
    for (const long double angle : {-720.0L, -3.0L, 0.0L, 1e-9L, 17.25L, 359.0L}) {
        for (const bool ccw : {true, false}) {
            const CVX_Vec3D x = rotateVec3DAroundAxis_X(start, ccw, angle);
            const CVX_Vec3D y = rotateVec3DAroundAxis_Y(start, ccw, angle);
            EXPECT_NEAR(static_cast<double>(vectorLength(x)), 1.0, 1e-15);
            EXPECT_NEAR(static_cast<double>(vectorLength(y)), 1.0, 1e-15);
            // A rotation around X is undone by flipping the direction flag, and one around Y by
            // negating the angle with the same flag, so both ways of reversing are covered.
            expectNear(rotateVec3DAroundAxis_X(x, !ccw, angle), start);
            expectNear(rotateVec3DAroundAxis_Y(y, ccw, -angle), start);
        }
    }
}

TEST(CvxMathProjection, VirtualRangeMapsOntoTheArea)
{
    long double v = 1;
    // The range -1 to 1 maps onto 0 to the given size: 0.25 with size 3 gives (0.25 + 1) / 2 · 3 =
    // 1.875.
    virtualToScreenCoords(v, 100);
    EXPECT_EQ(v, 100.0L);
    v = -1;
    virtualToScreenCoords(v, 100);
    EXPECT_EQ(v, 0.0L);
    v = 0.25L;
    virtualToScreenCoords(v, 3);
    EXPECT_EQ(v, 1.875L) << "the result stays fractional";

    // The area's first two values act as the centre and its last two as width and height, and z
    // spans 0 to the width. For (1, -1, -1): x = 800 - 500 + 1000 = 1300, y = 300 and z = 0. For
    // {10, 20, 5, 7} and (-1, 1, 1): x = 10 - 2.5 = 7.5, y = 20 - 3.5 + 7 = 23.5 and z = 5.
    const TProjectionArea area{800, 800, 1000, 1000};
    EXPECT_EQ(virtual3DToScreenCoords3D(area, newCVX_Vec3D_real(0, 0, 0)), newCVX_Vec3D_real(800, 800, 500));
    EXPECT_EQ(virtual3DToScreenCoords3D(area, newCVX_Vec3D_real(1, -1, -1)), newCVX_Vec3D_real(1300, 300, 0));
    // Odd extents keep their half pixel; depth follows the width, not the height.
    EXPECT_EQ(virtual3DToScreenCoords3D(TProjectionArea{10, 20, 5, 7}, newCVX_Vec3D_real(-1, 1, 1)),
              newCVX_Vec3D_real(7.5L, 23.5L, 5));
}

TEST(CvxMathProjection, ACanvasIsNoProjectionArea)
{
    struct SomeCanvas
    {
        int clipWidth = 1600;
    };
    // An argument of any other type, here a struct holding only a clip width, raises instead of
    // being projected.
    EXPECT_EQ(raisedMessage([] { virtual3DToScreenCoords3D(SomeCanvas{}, newCVX_Vec3D_real(0, 0, 0)); }),
              "(virtual3DToScreenCoords3D) The use of ClipRect here is invalid.  "
              "Need actual size of Canvas or at least the control that owns it.");
}

TEST(CvxMathProjection, FontSizeRatioFollowsDepth)
{
    struct Case
    {
        long double z, ratio, closeness;
    };
    // The cases agree with closeness = (1 - z) / 2 and ratio = 0.2 + 0.8 · closeness: z = -0.5
    // gives 0.75 and 0.8.
    const Case cases[] = {{-1, 1.0L, 1}, {0, 0.6L, 0.5L}, {1, 0.2L, 0}, {-0.5L, 0.8L, 0.75L}};
    for (const Case& c : cases) {
        // Preset to -1, so every case must overwrite it.
        long double closeness = -1;
        EXPECT_NEAR(static_cast<double>(calcFontSizeRatio(c.z, closeness)), static_cast<double>(c.ratio), 1e-15);
        EXPECT_EQ(closeness, c.closeness);
    }
}

TEST(CvxMathCompress, WorkedValuesAroundCenterFive)
{
    struct Case
    {
        long double p, result;
        int integerPart;
    };
    // With base 0 (natural logarithm), a value more than 1 above the centre gives centre + 1 +
    // ln(p - centre): 10 gives 6 + ln 5 ≈ 7.609, and 100 gives 6 + ln 95 ≈ 10.554. Below the
    // centre, 1 gives 5 - 5·ln 2.5 / ln 3 ≈ 0.830.
    const Case cases[] = {
        {0, 0, 0},         {1, 0.830L, 0},     {2, 1.845L, 1},  {3, 3.155L, 3},  {4, 4, 4},
        {5, 5, 5},         {6, 6, 6},          {10, 7.609L, 7}, {20, 8.708L, 8}, {50, 9.807L, 9},
        {60, 10.007L, 10}, {100, 10.554L, 10}, {5.5L, 5.5L, 5}, // within 1 above the center: unchanged
        {3.5L, 3.5L, 3}, // within 2 below the center: unchanged
    };
    for (const Case& c : cases) {
        // Each value is also checked negated: the result mirrors, and so must its integer part,
        // which the cast truncates toward zero.
        for (const int sign : {1, -1}) {
            SCOPED_TRACE(static_cast<double>(sign * c.p));
            const long double result = compressAroundCenterValue(5, sign * c.p, 0);
            EXPECT_NEAR(static_cast<double>(result), static_cast<double>(sign * c.result), 5e-4);
            EXPECT_EQ(static_cast<int>(result), sign * c.integerPart);
        }
    }
}

TEST(CvxMathCompress, OtherBasesAndCenters)
{
    // 100 - 5 = 95, so base 10 gives 6 + log10 95; base 1.1 is the smallest accepted base apart
    // from 0.
    EXPECT_NEAR(static_cast<double>(compressAroundCenterValue(5, 100, 10)), 6 + std::log10(95.0), 1e-12);
    EXPECT_NEAR(static_cast<double>(compressAroundCenterValue(5, -100, 10)), -(6 + std::log10(95.0)), 1e-12);
    // Below the centre the base cancels out of the ratio of logarithms, so base 2 gives the same
    // 0.830 for p = 1 as base 0 does.
    EXPECT_NEAR(static_cast<double>(compressAroundCenterValue(5, 1, 2)), 5 - 5 * std::log2(2.5) / std::log2(3.0),
                1e-12);
    EXPECT_NEAR(static_cast<double>(compressAroundCenterValue(5, 100, 1.1L)), 6 + std::log(95.0) / std::log(1.1), 1e-9);
    // Around center 0 every value lies above it.
    EXPECT_EQ(compressAroundCenterValue(0, 0, 0), 0.0L);
    // With centre 0, 3 gives 0 + 1 + ln 3, and -0.5 mirrors 0.5, which lies within 1 above the
    // centre and is left as it is.
    EXPECT_NEAR(static_cast<double>(compressAroundCenterValue(0, 3, 0)), 1 + std::log(3.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(compressAroundCenterValue(0, -0.5L, 0)), -0.5, 1e-15);
}

TEST(CvxMathCompress, BadArgumentsRaise)
{
    const std::string logBaseMessage = "(compressAroundCenterValue) Invalid log base.  Must be 0 or greater than 1.1";
    // Every base below 1.1 other than 0 raises, including the long double one step below 1.1.
    for (const long double base : {1.05L, 1.0L, 0.5L, -2.0L, std::nextafter(1.1L, 0.0L)})
        EXPECT_EQ(raisedMessage([&] { compressAroundCenterValue(5, 100, base); }), logBaseMessage);
    EXPECT_EQ(raisedMessage([] { compressAroundCenterValue(-1, 3, 0); }),
              "(compressAroundCenterValue) The center value can not be negative.");

    // Through the checked entry point only a base so large that its logarithm is infinite
    // flattens the denominator; the halves on their own also meet bases below 1.
    EXPECT_EQ(raisedMessage([] { compressAroundCenterValue(5, 1, std::numeric_limits<long double>::infinity()); }),
              "(compressBelowCenter) The denominator is zero or is effectively zero.");
    // The logarithm of base 0.5 is negative, so the denominator is negative; an infinite base
    // makes it effectively zero instead.
    EXPECT_EQ(raisedMessage([] { compressBelowCenter(5, 1, 0.5L); }),
              "(compressBelowCenter) The denominator is negative.");
    // 4 lies in the unchanged band 1 below the centre, and 5.9 lies in the one 0.9 above it.
    EXPECT_EQ(compressBelowCenter(5, 4, 0.5L), 4.0L) << "close below the center no logarithm is taken";
    EXPECT_EQ(compressAboveCenter(5, 5.9L, 0), 5.9L);
}

} // namespace
} // namespace brindle
