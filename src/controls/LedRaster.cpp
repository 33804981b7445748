// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/LedRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace brindle {

namespace {

// An unsigned 128-bit number: squares of products of two coordinates overflow 64 bits for
// images some ten thousand pixels wide, and 32-bit Windows has no 128-bit integer type.
struct TUnsigned128
{
    std::uint64_t high;
    std::uint64_t low;

    friend bool operator<=(TUnsigned128 x, TUnsigned128 y)
    {
        return x.high != y.high ? x.high < y.high : x.low <= y.low;
    }
};

TUnsigned128 square(std::uint64_t x)
{
    constexpr std::uint64_t kLow32 = 0xffffffffu;
    const std::uint64_t low = x & kLow32;
    const std::uint64_t high = x >> 32;
    const std::uint64_t lowLow = low * low;
    const std::uint64_t cross = low * high; // appears twice
    const std::uint64_t middle = (lowLow >> 32) + (cross & kLow32) * 2;
    return {high * high + (cross >> 32) * 2 + (middle >> 32), (middle << 32) | (lowLow & kLow32)};
}

TUnsigned128 operator+(TUnsigned128 x, TUnsigned128 y)
{
    const std::uint64_t low = x.low + y.low;
    return {x.high + y.high + (low < x.low ? 1u : 0u), low};
}

std::uint64_t magnitude(std::int64_t x)
{
    return x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

using TBox = TLedRaster::TBox;

TBox normalized(TBox box)
{
    if (box.x1 > box.x2)
        std::swap(box.x1, box.x2);
    if (box.y1 > box.y2)
        std::swap(box.y1, box.y2);
    return box;
}

bool isEmpty(const TBox& box)
{
    return box.x1 == box.x2 || box.y1 == box.y2;
}

// An ellipse in doubled coordinates, where every pixel centre and every half-pixel centre is an
// integer: centre (cx2, cy2) and semi-axes (a2, b2) are twice the real ones.
struct TEllipse2
{
    std::int64_t cx2;
    std::int64_t cy2;
    std::int64_t a2;
    std::int64_t b2;

    static TEllipse2 inscribedIn(const TBox& box)
    {
        return {std::int64_t{box.x1} + box.x2 - 1, std::int64_t{box.y1} + box.y2 - 1, std::int64_t{box.x2} - box.x1 - 1,
                std::int64_t{box.y2} - box.y1 - 1};
    }
};

// Whether the doubled offset (dx, dy) from the centre lies inside or on the ellipse with doubled
// semi-axes (a, b). A negative axis is an empty ellipse, a zero axis a segment.
bool isInside(std::int64_t dx, std::int64_t dy, std::int64_t a, std::int64_t b)
{
    if (a < 0 || b < 0)
        return false;
    if (a == 0 || b == 0)
        return std::llabs(dx) <= a && std::llabs(dy) <= b;
    // dx²/a² + dy²/b² <= 1, multiplied out: (dx·b)² + (dy·a)² <= (a·b)².
    const std::uint64_t ua = magnitude(a);
    const std::uint64_t ub = magnitude(b);
    return square(magnitude(dx) * ub) + square(magnitude(dy) * ua) <= square(ua * ub);
}

// A direction on the screen turned into the usual mathematical orientation (y upwards), so
// that a positive cross product means "counterclockwise as seen on the screen".
struct TVec
{
    std::int64_t x;
    std::int64_t y;
};

std::int64_t cross(TVec u, TVec v)
{
    return u.x * v.y - u.y * v.x;
}

std::int64_t dot(TVec u, TVec v)
{
    return u.x * v.x + u.y * v.y;
}

// The angle swept counterclockwise from the ray `start` to the ray `end`, both included.
class TSweep
{
public:
    TSweep(TVec start, TVec end)
        : m_start(isZero(start) ? TVec{1, 0} : start)
        , m_end(isZero(end) ? TVec{1, 0} : end)
    {
        const std::int64_t turn = cross(m_start, m_end);
        m_whole = turn == 0 && dot(m_start, m_end) > 0;
        m_atMostHalf = turn > 0;
    }

    bool contains(TVec p) const
    {
        if (m_whole || isZero(p))
            return true;
        // Up to half a turn the angle is the intersection of two half-planes, beyond it their
        // union (the complement of the angle from end to start).
        const bool afterStart = cross(m_start, p) >= 0;
        const bool beforeEnd = cross(p, m_end) >= 0;
        return m_atMostHalf ? afterStart && beforeEnd : afterStart || beforeEnd;
    }

private:
    static bool isZero(TVec v) { return v.x == 0 && v.y == 0; }

    TVec m_start;
    TVec m_end;
    bool m_whole = false;
    bool m_atMostHalf = false;
};

TVec screenDirection(const TEllipse2& e, QPoint point)
{
    return {2 * std::int64_t{point.x()} - e.cx2, e.cy2 - 2 * std::int64_t{point.y()}};
}

// The Euclidean distance from the point (x, y), x, y >= 0, to the ellipse with semi-axes
// a >= b > 0 about the origin: the nearest point's parameter is the root of a monotone
// function, found by bisection down to the last bit.
double distanceToNormalEllipse(double a, double b, double x, double y)
{
    if (y == 0) {
        const double numer = a * x;
        const double denom = a * a - b * b;
        if (numer >= denom)
            return std::fabs(x - a);
        const double xa = numer / denom;
        const double nx = a * xa;
        const double ny = b * std::sqrt(1 - xa * xa);
        return std::hypot(nx - x, ny);
    }
    if (x == 0)
        return std::fabs(y - b);
    const double zx = x / a;
    const double zy = y / b;
    const double g = zx * zx + zy * zy - 1;
    if (g == 0)
        return 0;
    const double ratio = (a / b) * (a / b);
    const double nx = ratio * zx;
    double s0 = zy - 1;
    double s1 = g < 0 ? 0 : std::hypot(nx, zy) - 1;
    double s = s0;
    for (int i = 0; i < 200; ++i) {
        s = (s0 + s1) / 2;
        if (s == s0 || s == s1)
            break;
        const double rx = nx / (s + ratio);
        const double ry = zy / (s + 1);
        const double gs = rx * rx + ry * ry - 1;
        if (gs > 0)
            s0 = s;
        else if (gs < 0)
            s1 = s;
        else
            break;
    }
    const double px = ratio * x / (s + ratio);
    const double py = y / (s + 1);
    return std::hypot(px - x, py - y);
}

// The distance from a pixel at the doubled offset (dx, dy) to the ellipse's curve; an ellipse
// with a zero axis is the segment between its ends.
double distanceToEllipse(const TEllipse2& e, std::int64_t dx, std::int64_t dy)
{
    double x = static_cast<double>(std::llabs(dx)) / 2;
    double y = static_cast<double>(std::llabs(dy)) / 2;
    double a = static_cast<double>(e.a2) / 2;
    double b = static_cast<double>(e.b2) / 2;
    if (a < b) {
        std::swap(a, b);
        std::swap(x, y);
    }
    if (b == 0)
        return std::hypot(std::max(x - a, 0.0), y);
    return distanceToNormalEllipse(a, b, x, y);
}

// Whether a pixel at the doubled offset (dx, dy) lies within half a pen of the curve: at most
// half a pen away outside the ellipse, less than that inside or on it.
bool isOnPen(const TEllipse2& e, std::int64_t dx, std::int64_t dy, int penWidth)
{
    // A circle's band is the ring between two circles, which integers decide exactly.
    if (e.a2 == e.b2)
        return isInside(dx, dy, e.a2 + penWidth, e.b2 + penWidth)
            && !isInside(dx, dy, e.a2 - penWidth, e.b2 - penWidth);
    const double halfPen = static_cast<double>(penWidth) / 2;
    const double distance = distanceToEllipse(e, dx, dy);
    return isInside(dx, dy, e.a2, e.b2) ? distance < halfPen : distance <= halfPen;
}

} // namespace

TLedRaster::TLedRaster(QImage& image)
    : m_image(image)
    , m_penColor(qRgb(0, 0, 0))
    , m_brushColor(qRgb(0, 0, 0))
{
}

void TLedRaster::setPen(QRgb color, int width)
{
    m_penColor = color;
    m_penWidth = std::max(width, 1);
}

void TLedRaster::setPixel(int x, int y, QRgb color)
{
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
        m_image.setPixel(x, y, color);
}

void TLedRaster::fillBox(TBox box)
{
    box = normalized(box);
    for (int y = std::max(box.y1, 0); y < std::min(box.y2, m_image.height()); ++y)
        for (int x = std::max(box.x1, 0); x < std::min(box.x2, m_image.width()); ++x)
            m_image.setPixel(x, y, m_brushColor);
}

void TLedRaster::fillBoxTiled(TBox box, const QImage& tile)
{
    if (tile.isNull())
        return;
    box = normalized(box);
    for (int y = std::max(box.y1, 0); y < std::min(box.y2, m_image.height()); ++y)
        for (int x = std::max(box.x1, 0); x < std::min(box.x2, m_image.width()); ++x)
            m_image.setPixel(x, y, tile.pixel(x % tile.width(), y % tile.height()));
}

// Sets the outline pixels of the ellipse inscribed in `box` for which onArc(direction) holds.
template <class Predicate>
void TLedRaster::outline(TBox box, Predicate&& onArc)
{
    const TEllipse2 e = TEllipse2::inscribedIn(box);
    // Every pixel within half a pen of the curve lies in this ring of scaled ellipses, which is
    // one pixel wider on both sides than the band, so only the pixels in it need a distance.
    const int margin = m_penWidth + 2;
    for (int y = std::max(box.y1 - margin, 0); y < std::min(box.y2 + margin, m_image.height()); ++y) {
        for (int x = std::max(box.x1 - margin, 0); x < std::min(box.x2 + margin, m_image.width()); ++x) {
            const std::int64_t dx = 2 * std::int64_t{x} - e.cx2;
            const std::int64_t dy = 2 * std::int64_t{y} - e.cy2;
            if (!isInside(dx, dy, e.a2 + margin, e.b2 + margin) || isInside(dx, dy, e.a2 - margin, e.b2 - margin))
                continue;
            if (onArc(TVec{dx, -dy}) && isOnPen(e, dx, dy, m_penWidth))
                m_image.setPixel(x, y, m_penColor);
        }
    }
}

void TLedRaster::ellipse(TBox box)
{
    box = normalized(box);
    if (isEmpty(box))
        return;
    const TEllipse2 e = TEllipse2::inscribedIn(box);
    for (int y = std::max(box.y1, 0); y < std::min(box.y2, m_image.height()); ++y)
        for (int x = std::max(box.x1, 0); x < std::min(box.x2, m_image.width()); ++x)
            if (isInside(2 * std::int64_t{x} - e.cx2, 2 * std::int64_t{y} - e.cy2, e.a2, e.b2))
                m_image.setPixel(x, y, m_brushColor);
    outline(box, [](TVec) { return true; });
}

void TLedRaster::arc(TBox box, QPoint start, QPoint end)
{
    box = normalized(box);
    if (isEmpty(box))
        return;
    const TEllipse2 e = TEllipse2::inscribedIn(box);
    const TSweep sweep(screenDirection(e, start), screenDirection(e, end));
    outline(box, [&sweep](TVec p) { return sweep.contains(p); });
}

void TLedRaster::stampPen(int x, int y)
{
    const int left = x - m_penWidth / 2;
    const int top = y - m_penWidth / 2;
    for (int py = top; py < top + m_penWidth; ++py)
        for (int px = left; px < left + m_penWidth; ++px)
            setPixel(px, py, m_penColor);
}

void TLedRaster::line(QPoint from, QPoint to)
{
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int stepX = x < to.x() ? 1 : -1;
    const int stepY = y < to.y() ? 1 : -1;
    int error = dx + dy;
    while (x != to.x() || y != to.y()) {
        stampPen(x, y);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void TLedRaster::polyline(std::span<const QPoint> points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        line(points[i - 1], points[i]);
}

} // namespace brindle
