// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/CvxMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"

namespace brindle {

namespace {

// Values in messages: general notation, at most 15 significant digits.
std::string formatValue(long double x)
{
    char text[64];
    // "%.15Lg" chooses plain or exponent notation: 1.5 prints "1.5" and 1e20 prints "1e+20".
    std::snprintf(text, sizeof text, "%.15Lg", x);
    return text;
}

[[noreturn]] void raiseWithValue(const char* routine, const char* message, long double x)
{
    // The value follows the message directly, as in "The value is not in the range of -1 to 1:
    // 1.5".
    throw EBrindleError(routine, message + formatValue(x));
}

bool isOutsideOneToOne(long double x)
{
    // The bounds are inclusive: -1 and 1 themselves pass.
    return x < -1.0L || x > 1.0L;
}

// A virtually zero argument gives 1 rather than a pole, so that a value sitting on the
// center's edge still has a finite logarithm.
long double safeln(long double x, long double logBase)
{
    if (isVirtuallyZero(x))
        return 1.0L;
    // logBase 0 selects the natural logarithm; any other base uses change of base, e.g. safeln(8,
    // 2) = 3.
    if (logBase == 0.0L)
        return std::log(x);
    return std::log(x) / std::log(logBase);
}

long double withSignOf(long double value, long double magnitude)
{
    // Zero counts as non-negative, so withSignOf(0, m) is m.
    return value >= 0.0L ? magnitude : -magnitude;
}

} // namespace

// ---- Scalar helpers ----

bool isVirtuallyZero(long double x)
{
    // The bound is strict: 1e-6 itself is not virtually zero.
    return std::fabs(x) < 1e-6L;
}

void raiseTruncOverflow()
{
    raiseIntegerOverflow();
}

long double degreesToRadians(long double x)
{
    return x * std::numbers::pi_v<long double> / 180.0L;
}

long double radiansToDegrees(long double x)
{
    return x * 180.0L / std::numbers::pi_v<long double>;
}

long double cos_degrees(long double x)
{
    return std::cos(degreesToRadians(x));
}

long double sin_degrees(long double x)
{
    return std::sin(degreesToRadians(x));
}

long double rescaleOneToOne(long double x)
{
    if (isOutsideOneToOne(x))
        raiseWithValue("rescaleOneToOne", "The value is not in the range of -1 to 1: ", x);
    // -1 maps to 0, 0 to 0.5 and 1 to 1.
    return (x + 1.0L) / 2.0L;
}

TRect rectAltToRect(const TRectAlt& src)
{
    // Left 10 and Width 5 give Right 14; Width 0 gives Right 9, an empty span. Each step is
    // checked, so extreme values raise rather than wrap.
    return TRect{src.Left, src.Top, checkedSub(checkedAdd(src.Left, src.Width), 1),
                 checkedSub(checkedAdd(src.Top, src.Height), 1)};
}

void rectAltToRect(const TRectAlt& src, TRect& dst)
{
    dst = rectAltToRect(src);
}

// ---- Vector helpers ----

long double vectorDotProduct(const CVX_Vec3D& a, const CVX_Vec3D& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

long double vectorAngleBetween_degrees(const CVX_Vec3D& a, const CVX_Vec3D& b)
{
    // Two rounded unit vectors can have a dot product a hair beyond +-1, where acos has no value.
    return radiansToDegrees(std::acos(std::clamp(vectorDotProduct(a, b), -1.0L, 1.0L)));
}

long double distance3D(const CVX_Vec3D& a, const CVX_Vec3D& b)
{
    const long double dx = a.X - b.X;
    const long double dy = a.Y - b.Y;
    const long double dz = a.Z - b.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

CVX_Vec3D normalizeVector3D(const CVX_Vec3D& v)
{
    const long double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    // A short but nonzero vector such as (1e-7, 0, 0) raises too.
    if (isVirtuallyZero(length))
        throw EBrindleError("normalizeVector3D",
                            "The value calculated for adjusting the vector to the unit vector is "
                            "virtually zero.");
    return CVX_Vec3D{v.X / length, v.Y / length, v.Z / length};
}

TRotationMatrixRow vec3DToNormRotationMatrixRow(const CVX_Vec3D& v)
{
    const CVX_Vec3D n = normalizeVector3D(v);
    // The fourth element 1 is the homogeneous coordinate; the rotation matrices here leave it at
    // 1.
    return TRotationMatrixRow{n.X, n.Y, n.Z, 1.0L};
}

CVX_Vec3D rotationMatrixRowToVec3D(const TRotationMatrixRow& row)
{
    return CVX_Vec3D{row[0], row[1], row[2]};
}

CVX_Vec3D multiplyVec3DByMatrix(const CVX_Vec3D& v, const TRotationMatrix& m)
{
    const TRotationMatrixRow r = vec3DToNormRotationMatrixRow(v);
    TRotationMatrixRow out{};
    // out[i] is the sum over j of m[i][j] * r[j], m times r taken as a column; out[3] is dropped
    // afterwards.
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j)
            out[i] += m[i][j] * r[j];
    }
    return rotationMatrixRowToVec3D(out);
}

TRotationMatrix rotationMatrixX(bool counterClockwise, long double angle)
{
    const long double c = cos_degrees(angle);
    // Negating only the sine equals rotating by -angle, since cosine is even.
    const long double s = counterClockwise ? sin_degrees(angle) : -sin_degrees(angle);
    TRotationMatrix m{};
    m[0][0] = 1.0L;
    // These rows give y' = c*y - s*z and z' = s*y + c*z; counter-clockwise 90 degrees turns (0, 1,
    // 0) into (0, 0, 1).
    m[1][1] = c;
    m[1][2] = -s;
    m[2][1] = s;
    m[2][2] = c;
    m[3][3] = 1.0L;
    return m;
}

TRotationMatrix rotationMatrixY(bool counterClockwise, long double angle)
{
    const long double c = cos_degrees(angle);
    const long double s = counterClockwise ? sin_degrees(angle) : -sin_degrees(angle);
    TRotationMatrix m{};
    // These rows give x' = c*x + s*z and z' = -s*x + c*z; counter-clockwise 90 degrees turns (0,
    // 0, 1) into (1, 0, 0).
    m[0][0] = c;
    m[0][2] = s;
    m[1][1] = 1.0L;
    m[2][0] = -s;
    m[2][2] = c;
    m[3][3] = 1.0L;
    return m;
}

CVX_Vec3D rotateVec3DAroundAxis_X(const CVX_Vec3D& v, bool counterClockwise, long double angle)
{
    return multiplyVec3DByMatrix(v, rotationMatrixX(counterClockwise, angle));
}

CVX_Vec3D rotateVec3DAroundAxis_Y(const CVX_Vec3D& v, bool counterClockwise, long double angle)
{
    return multiplyVec3DByMatrix(v, rotationMatrixY(counterClockwise, angle));
}

// ---- Projection and depth ----

void virtualToScreenCoords(long double& value, std::int32_t size)
{
    // The check comes before the write, so a raising call leaves value unchanged.
    if (isOutsideOneToOne(value))
        raiseWithValue("virtualToScreenCoords", "The value is out of range(-1, 1): ", value);
    // value 0.5 with size 200 gives 150.
    value = (value + 1.0L) / 2.0L * size;
}

CVX_Vec3D virtual3DToScreenCoords3D(const TProjectionArea& area, const CVX_Vec3D& v)
{
    // The work is done on a copy, so v stays unchanged whichever coordinate raises.
    CVX_Vec3D s = v;
    virtualToScreenCoords(s.X, area.width);
    virtualToScreenCoords(s.Y, area.height);
    virtualToScreenCoords(s.Z, area.width); // depth is scaled by the width: the area has no depth extent
    // The halving is a real division: an odd extent keeps its half pixel.
    s.X += area.centerX - area.width / 2.0L;
    // With centerX 100 and width 200 the offset is 0, so X runs from 0 to 200; width 201 gives an
    // offset of -0.5.
    s.Y += area.centerY - area.height / 2.0L;
    return s;
}

void raiseCanvasProjectionInvalid()
{
    throw EBrindleError("virtual3DToScreenCoords3D",
                        "The use of ClipRect here is invalid.  Need actual size of Canvas "
                        "or at least the control that owns it.");
}

long double calcFontSizeRatio(long double z, long double& closeness)
{
    constexpr long double smallestRatio = 0.2L;
    if (isOutsideOneToOne(z))
        raiseWithValue("calcFontSizeRatio", "Invalid Z coordinate: ", z);
    // z = -1 gives closeness 1 and ratio 1; z = 0 gives closeness 0.5 and 0.8 * 0.5 + 0.2 = 0.6.
    closeness = 1.0L - rescaleOneToOne(z);
    return (1.0L - smallestRatio) * closeness + smallestRatio;
}

// ---- Mouse-speed shaping ----

long double compressAroundCenterValue(long double center, long double value, long double logBase)
{
    // Any nonzero base below 1.1 raises, negative ones included; 1.1 itself is accepted.
    if (logBase != 0.0L && logBase < 1.1L)
        throw EBrindleError("compressAroundCenterValue", "Invalid log base.  Must be 0 or greater than 1.1");
    if (center < 0.0L)
        throw EBrindleError("compressAroundCenterValue", "The center value can not be negative.");
    const long double magnitude = std::fabs(value);
    if (magnitude > center)
        return compressAboveCenter(center, value, logBase);
    if (magnitude < center)
        return compressBelowCenter(center, value, logBase);
    // A magnitude equal to center is returned unchanged.
    return value;
}

long double compressAboveCenter(long double center, long double value, long double logBase)
{
    const long double excess = std::fabs(value) - center;
    // Up to center + 1 the value stays as it is; the logarithmic part starts where it is 0.
    if (excess < 1.0L)
        return value;
    // center 10, value 15, natural log: excess 5 gives 11 + ln 5 ≈ 12.61, and -15 gives -12.61.
    // Excess exactly 1 gives 11 + ln 1 = 11, meeting the unchanged range.
    return withSignOf(value, center + 1.0L + safeln(excess, logBase));
}

long double compressBelowCenter(long double center, long double value, long double logBase)
{
    const long double d = center - std::fabs(value);
    // Magnitudes less than 2 below center stay unchanged; d >= 2 also means center >= 2 from here
    // on.
    if (d < 2.0L)
        return value;
    // Scaled so that d = center (value 0) maps to 0.
    const long double numerator = safeln(d + 1.0L, logBase) - safeln(2.0L, logBase);
    const long double denominator = safeln(center + 1.0L, logBase) - safeln(2.0L, logBase);
    // A base between 0 and 1, which compressAroundCenterValue rejects, flips the logarithms' sign
    // and makes this negative.
    if (denominator < 0.0L)
        throw EBrindleError("compressBelowCenter", "The denominator is negative.");
    if (isVirtuallyZero(denominator))
        throw EBrindleError("compressBelowCenter", "The denominator is zero or is effectively zero.");
    // center 10, value 8: d = 2 and (ln 3 - ln 2) / (ln 11 - ln 2) ≈ 0.238, so the result is 10 -
    // 2.38 ≈ 7.62. Value 0 gives ratio 1 and result 0.
    return withSignOf(value, center - center * (numerator / denominator));
}

} // namespace brindle
