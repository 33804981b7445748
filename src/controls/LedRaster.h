// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include <QImage>
#include <QPoint>
#include <QRgb>

namespace brindle {

// The LED's drawing surface: boxes, ellipses, arcs and polylines set as exact pixels on a QImage,
// so that a drawing looks the same on every platform and can be checked pixel by pixel.
//
// Coordinates are pixels, and a point names the centre of its pixel. A box (x1, y1, x2, y2)
// covers x1 <= x < x2 and y1 <= y < y2; a box given with its corners swapped is the same box.
//
// Ellipses. The ellipse inscribed in a box runs through the centres of the box's outermost
// pixels: centre ((x1 + x2 - 1) / 2, (y1 + y2 - 1) / 2), semi-axes a = (x2 - x1 - 1) / 2 and
// b = (y2 - y1 - 1) / 2. Its fill (the brush) covers the pixels whose centres lie inside or on
// it, decided in exact integer arithmetic. A pen of width w is centred on the curve: a pixel is
// on the outline when the Euclidean distance from its centre to the curve is at most w/2 (for
// a centre outside the ellipse) or less than w/2 (inside or on it). So a 1-wide outline is the
// band one pixel across the curve, closed and without gaps, and a wide outline is w pixels
// thick wherever the curve runs. For a circle the band is the ring between two circles and is
// decided in integers; for other ellipses the distance is computed in double precision (the
// nearest point found by bisection to the last bit). An ellipse with a = 0 or b = 0 is the
// segment between its ends.
//
// Arcs. An arc is the part of that outline whose pixel centres lie in the angle swept
// counterclockwise on the screen from the start ray to the end ray, both rays included, the rays
// running from the centre through the start and end points. Equal rays give the whole outline.
// A wide arc therefore ends flat along its rays.
//
// Lines. A segment is the Bresenham line from its first point up to, but not including, its last
// one: a polyline thus sets every joint once and leaves out its final point. A pen of width w
// sets, for every pixel of the line, the w x w square from (x - w div 2, y - w div 2).
class TLedRaster
{
public:
    struct TBox
    {
        int x1;
        int y1;
        int x2;
        int y2;
    };

    // Draws on `image` (kept by reference); the pen starts black and 1 wide, the brush black.
    explicit TLedRaster(QImage& image);

    void setPen(QRgb color, int width);
    void setPenColor(QRgb color) { m_penColor = color; }
    void setBrush(QRgb color) { m_brushColor = color; }

    // Fills the box with the brush colour; the pen is not used.
    void fillBox(TBox box);
    // Fills the box with `tile` repeated from the image's origin.
    void fillBoxTiled(TBox box, const QImage& tile);
    // Fills the ellipse with the brush, then outlines it with the pen.
    void ellipse(TBox box);
    void arc(TBox box, QPoint start, QPoint end);
    void polyline(std::span<const QPoint> points);

private:
    void setPixel(int x, int y, QRgb color);
    void stampPen(int x, int y);
    void line(QPoint from, QPoint to);
    template <class Predicate>
    void outline(TBox box, Predicate&& onArc);

    QImage& m_image;
    QRgb m_penColor;
    int m_penWidth = 1;
    QRgb m_brushColor;
};

} // namespace brindle
