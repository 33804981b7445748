// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <vector>

namespace brindle {

// The arithmetic under the tag cloud. Coordinates: a tag sits on the unit sphere, X grows to
// the right on screen, Y grows downwards, Z is depth with -1 nearest the viewer and +1 farthest
// away, so the direction toward the viewer is (0, 0, -1). Angles are in degrees everywhere
// except in the two conversion helpers.
//
// Everything is computed in long double (80-bit extended on x86-64). Every function is pure
// apart from the EBrindleError it raises on bad input; a raising function changes nothing.

// A point or direction in 3D.
struct CVX_Vec3D
{
    long double X = 0.0L;
    long double Y = 0.0L;
    long double Z = 0.0L;

    bool operator==(const CVX_Vec3D&) const = default;
};

using TDynamicCVXVec3DRealArray = std::vector<CVX_Vec3D>;

// A vector enters a matrix product as the row (x, y, z, 1).
using TRotationMatrixRow = std::array<long double, 4>;

// Row-major: m[i][j] is row i, column j.
using TRotationMatrix = std::array<TRotationMatrixRow, 4>;

// The screen area onto which the virtual cube [-1, 1]^3 is projected, given by its center and
// extent: -1..1 maps onto centerX - width/2 .. centerX + width/2, likewise vertically.
struct TProjectionArea
{
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const TProjectionArea&) const = default;
};

// A rectangle by its corner and size.
struct TRectAlt
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool operator==(const TRectAlt&) const = default;
};

// The integer part of x (toward zero), raising instead of overflowing: a far-off projection
// area can put a coordinate beyond 32 bits. Inline and without std::trunc, since every frame
// asks it hundreds of times: the conversion itself truncates, and x's integer part fits exactly
// when x lies strictly between the limits widened by one (NaN does not).
[[noreturn]] void raiseTruncOverflow();
inline std::int32_t truncToInt32(long double x)
{
    if (!(x > -2147483649.0L && x < 2147483648.0L))
        raiseTruncOverflow();
    return static_cast<std::int32_t>(x);
}

// An ordinary rectangle; Right and Bottom are inclusive.
struct TRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool operator==(const TRect&) const = default;
};

inline CVX_Vec3D newCVX_Vec3D_real(long double x, long double y, long double z)
{
    return CVX_Vec3D{x, y, z};
}

// ---- Scalar helpers ----

// True when abs(x) < 1e-6.
bool isVirtuallyZero(long double x);

long double degreesToRadians(long double x);
long double radiansToDegrees(long double x);
long double cos_degrees(long double x);
long double sin_degrees(long double x);

// Maps -1..1 linearly onto 0..1; raises outside [-1, 1].
long double rescaleOneToOne(long double x);

// dst.Right and dst.Bottom are the last column and row inside src. Raises on integer overflow.
TRect rectAltToRect(const TRectAlt& src);
void rectAltToRect(const TRectAlt& src, TRect& dst);

// ---- Vector helpers ----

long double vectorDotProduct(const CVX_Vec3D& a, const CVX_Vec3D& b);

// The angle between two unit vectors (not normalised here), in [0, 180]. A dot product pushed
// just past +-1 by rounding counts as +-1, so nearly parallel vectors give an angle near 0 or 180.
long double vectorAngleBetween_degrees(const CVX_Vec3D& a, const CVX_Vec3D& b);

long double distance3D(const CVX_Vec3D& a, const CVX_Vec3D& b);

// v scaled to length 1; raises when its length is virtually zero.
CVX_Vec3D normalizeVector3D(const CVX_Vec3D& v);

// The row (x, y, z, 1) of normalizeVector3D(v).
TRotationMatrixRow vec3DToNormRotationMatrixRow(const CVX_Vec3D& v);

// The first three elements of the row; the fourth is dropped.
CVX_Vec3D rotationMatrixRowToVec3D(const TRotationMatrixRow& row);

// m applied to the normalised v taken as the column (x, y, z, 1), so the result is a unit
// vector whenever m is a rotation. Raises the normalisation error for a (virtually) zero v.
CVX_Vec3D multiplyVec3DByMatrix(const CVX_Vec3D& v, const TRotationMatrix& m);

// Rotations by angle degrees about the X and Y axes. counterClockwise true gives the standard
// right-handed rotation; false turns the other way.
TRotationMatrix rotationMatrixX(bool counterClockwise, long double angle);
TRotationMatrix rotationMatrixY(bool counterClockwise, long double angle);

CVX_Vec3D rotateVec3DAroundAxis_X(const CVX_Vec3D& v, bool counterClockwise, long double angle);
CVX_Vec3D rotateVec3DAroundAxis_Y(const CVX_Vec3D& v, bool counterClockwise, long double angle);

// ---- Projection and depth ----

// Replaces value (in [-1, 1]) by (value + 1) / 2 * size; the result stays fractional. Raises,
// leaving value as it was, when value lies outside [-1, 1].
void virtualToScreenCoords(long double& value, std::int32_t size);

// The orthographic projection of v onto area: (screen X, screen Y, screen depth), the depth
// running from 0 at the front to area.width at the back. Raises when a coordinate of v lies
// outside [-1, 1].
CVX_Vec3D virtual3DToScreenCoords3D(const TProjectionArea& area, const CVX_Vec3D& v);

// Raises the error of projecting onto a bare canvas (see below).
[[noreturn]] void raiseCanvasProjectionInvalid();

// A canvas alone says nothing about the size of the area the sphere is drawn on (its clip
// rectangle is not that), so projecting onto one always raises. Any canvas type will do.
template <typename T>
concept NotAProjectionArea = !std::convertible_to<const T&, const TProjectionArea&>;

template <NotAProjectionArea TCanvas>
CVX_Vec3D virtual3DToScreenCoords3D(const TCanvas& /*canvas*/, const CVX_Vec3D& /*v*/)
{
    raiseCanvasProjectionInvalid();
}

// The size ratio of a tag at depth z in [-1, 1]: 1.0 at the front, 0.6 at z = 0, 0.2 at the
// back. closeness receives 1 at the front, 0 at the back. Raises for z outside [-1, 1].
long double calcFontSizeRatio(long double z, long double& closeness);

// ---- Mouse-speed shaping ----

// value compressed logarithmically around center: magnitudes more than 1 above center grow
// only with the logarithm of their excess; magnitudes 2 or more below it shrink toward 0; the
// sign is kept. logBase 0 means the natural logarithm, otherwise it must be at least 1.1.
// Raises for a bad log base or a negative center.
long double compressAroundCenterValue(long double center, long double value, long double logBase);

// The two halves of compressAroundCenterValue, for abs(value) above and below center. They
// trust their caller to have checked center and logBase.
long double compressAboveCenter(long double center, long double value, long double logBase);
long double compressBelowCenter(long double center, long double value, long double logBase);

} // namespace brindle
