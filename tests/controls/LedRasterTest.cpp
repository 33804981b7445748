// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "controls/LedRaster.h"

namespace brindle {
namespace {

// The default pen draws kInk: tests that never call setPen still find ink pixels.
constexpr QRgb kPaper = qRgb(255, 255, 255);
constexpr QRgb kInk = qRgb(0, 0, 0);
constexpr QRgb kFill = qRgb(255, 0, 0);

using TBox = TLedRaster::TBox;
using TPixels = std::set<std::pair<int, int>>;

// In Format_RGB32, pixel() returns the stored colour with alpha 0xFF, so it compares exactly with
// the qRgb constants.
QImage paper(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kPaper);
    return image;
}

// A set makes comparisons independent of the order in which pixels were drawn.
TPixels pixelsOf(const QImage& image, QRgb color)
{
    TPixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                pixels.insert({x, y});
    return pixels;
}

// Returns only the outline's ink pixels; the red fill is painted but left out.
TPixels outlineOf(int size, TBox box, int penWidth)
{
    QImage image = paper(size, size);
    TLedRaster raster(image);
    raster.setPen(kInk, penWidth);
    raster.setBrush(kFill);
    raster.ellipse(box);
    return pixelsOf(image, kInk);
}

TPixels arcOf(TBox box, QPoint start, QPoint end)
{
    QImage image = paper(40, 40);
    TLedRaster raster(image);
    raster.arc(box, start, end);
    return pixelsOf(image, kInk);
}

// Flipping both axes is the same as turning the image half a turn.
QImage mirrored(const QImage& image)
{
    return image.mirrored(true, true);
}

// Boxes with odd and even sides, round and long.
const std::vector<TBox> kBoxes{{1, 1, 18, 18}, {3, 2, 19, 18}, {1, 1, 30, 12}, {2, 5, 9, 34}, {1, 1, 3, 3}};

// Boxes are half open: a box from x1 to x2 spans columns x1 to x2 - 1. For example, {1, 1, 3, 3}
// touches columns and rows 1 and 2 only.
TEST(LedRasterEllipse, ThinOutlineTouchesEverySideOfTheHalfOpenBoxAndNothingBeyond)
{
    for (const TBox& box : kBoxes) {
        SCOPED_TRACE(testing::Message() << box.x1 << "," << box.y1 << "," << box.x2 << "," << box.y2);
        const TPixels outline = outlineOf(40, box, 1);
        int left = 99, top = 99, right = -1, bottom = -1;
        for (const auto& [x, y] : outline) {
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
        EXPECT_EQ(left, box.x1);
        EXPECT_EQ(top, box.y1);
        EXPECT_EQ(right, box.x2 - 1);
        EXPECT_EQ(bottom, box.y2 - 1);
    }
}

TEST(LedRasterEllipse, ThinOutlineIsAClosedLoopAroundItsFill)
{
    for (const TBox& box : kBoxes) {
        SCOPED_TRACE(testing::Message() << box.x1 << "," << box.y1 << "," << box.x2 << "," << box.y2);
        QImage image = paper(40, 40);
        TLedRaster raster(image);
        raster.setBrush(kFill);
        raster.ellipse(box);
        // Every outline pixel has two neighbours on the outline: no loose ends, no gaps.
        const TPixels outline = pixelsOf(image, kInk);
        for (const auto& [x, y] : outline) {
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours += (dx != 0 || dy != 0) && outline.contains({x + dx, y + dy});
            // At least two of the eight surrounding pixels are ink for each ink pixel, so the loop
            // has no end points.
            EXPECT_GE(neighbours, 2) << x << "," << y;
        }
        // The brush never leaks outside the outline: no fill pixel touches the paper.
        for (const auto& [x, y] : pixelsOf(image, kFill))
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                EXPECT_NE(image.pixel(x + dx, y + dy), kPaper) << x << "," << y;
    }
}

TEST(LedRasterEllipse, IsSymmetricAboutBothAxesOfItsBox)
{
    for (const int pen : {1, 2, 3, 6}) {
        for (const int side : {17, 18, 34, 35}) {
            SCOPED_TRACE(testing::Message() << "pen " << pen << ", side " << side);
            QImage image = paper(side, side);
            TLedRaster raster(image);
            raster.setPen(kInk, pen);
            raster.setBrush(kFill);
            raster.ellipse({0, 0, side, side});
            // A square box drawn in a square image must match itself turned a half and a quarter
            // turn.
            EXPECT_EQ(image, mirrored(image));
            EXPECT_EQ(image, image.transformed(QTransform().rotate(90)));
        }
    }
}

// The box {5, 5, 26, 26} is 21 pixels wide with its centre at 15, so the curve crosses row 15 at x
// = 5. Pen 6 covers 2 to 7: three pixels outward (2, 3, 4), the curve pixel, and two inward (6,
// 7).
TEST(LedRasterEllipse, WidePenIsCentredOnTheCurveAndAsWideAsThePen)
{
    // A circle of radius 10 about (15, 15): along the row through the centre the pen covers
    // w pixels across x = 5, the odd widths evenly, the even ones one more pixel outwards.
    struct Case
    {
        int pen;
        int first;
        int last;
    };
    for (const Case& c : std::vector<Case>{{1, 5, 5}, {2, 4, 5}, {3, 4, 6}, {4, 3, 6}, {6, 2, 7}}) {
        SCOPED_TRACE(testing::Message() << "pen " << c.pen);
        const TPixels outline = outlineOf(31, {5, 5, 26, 26}, c.pen);
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(outline.contains({x, 15}), x >= c.first && x <= c.last) << x;
    }
}

TEST(LedRasterEllipse, PenCoversThePixelsWithinHalfItsWidthOfACircle)
{
    for (const int side : {17, 18, 34}) {
        for (int pen = 1; pen <= 6; ++pen) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", pen " << pen);
            const double centre = (side - 1) / 2.0;
            const double radius = (side - 1) / 2.0;
            TPixels expected;
            for (int y = 0; y < side + 8; ++y)
                for (int x = 0; x < side + 8; ++x) {
                    const double r = std::hypot(x - 4 - centre, y - 4 - centre);
                    // A pixel is in the pen when its centre lies within pen/2 of the circle. The
                    // outer side includes that limit; the inner side excludes it. With pen 1, a
                    // pixel exactly 0.5 outside is inked but one 0.5 inside is not.
                    if (r > radius ? r - radius <= pen / 2.0 : radius - r < pen / 2.0)
                        expected.insert({x, y});
                }
            // The image has a 4-pixel margin on each side so that wide pens stay inside it.
            EXPECT_EQ(outlineOf(side + 8, {4, 4, side + 4, side + 4}, pen), expected);
        }
    }
}

TEST(LedRasterEllipse, DegenerateBoxesAreSegmentsOrNothing)
{
    // A box one pixel wide becomes a vertical segment at x = 4 over rows 3 to 7; a box one pixel
    // high becomes the matching horizontal segment.
    EXPECT_EQ(outlineOf(20, {4, 3, 5, 8}, 1), (TPixels{{4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}));
    EXPECT_EQ(outlineOf(20, {4, 3, 9, 4}, 1), (TPixels{{4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}}));
    // A box of zero width draws nothing, even with a wide pen.
    EXPECT_TRUE(outlineOf(20, {4, 3, 4, 8}, 3).empty());
    // Swapped corners give the same ellipse.
    EXPECT_EQ(outlineOf(20, {9, 8, 4, 3}, 1), outlineOf(20, {4, 3, 9, 8}, 1));
}

TEST(LedRasterEllipse, HugeBoxesDoNotOverflow)
{
    // The image lies deep inside a circle 80001 pixels wide: all of it is fill.
    QImage image = paper(20, 20);
    TLedRaster raster(image);
    raster.setBrush(kFill);
    // The box coordinates are ±40000, so squared radii reach 1.6e9 and their products go far
    // beyond 32 bits. All 20 × 20 = 400 pixels must still come out as fill.
    raster.ellipse({-40000, -40000, 40001, 40001});
    EXPECT_EQ(pixelsOf(image, kFill).size(), 400u);
}

TEST(LedRasterArc, RunsCounterclockwiseOnTheScreenFromStartRayToEndRay)
{
    // A circle of radius 10 about (15, 15). From 3 o'clock to 12 o'clock counterclockwise is
    // the upper right quarter; the other way round it is the other three quarters.
    const TBox box{5, 5, 26, 26};
    const QPoint right{30, 15};
    const QPoint top{15, 0};
    const TPixels whole = outlineOf(40, box, 1);
    // Y grows downwards, so counterclockwise on the screen from 3 o'clock leads up to 12 o'clock.
    const TPixels upperRight = arcOf(box, right, top);
    const TPixels rest = arcOf(box, top, right);
    for (const auto& [x, y] : upperRight)
        EXPECT_TRUE(x >= 15 && y <= 15) << x << "," << y;
    for (const auto& [x, y] : rest)
        EXPECT_TRUE(x <= 15 || y >= 15) << x << "," << y;
    // Both rays belong to both arcs; together they make the whole outline.
    TPixels both;
    std::set_union(upperRight.begin(), upperRight.end(), rest.begin(), rest.end(), std::inserter(both, both.end()));
    EXPECT_EQ(both, whole);
    EXPECT_TRUE(upperRight.contains({25, 15}) && upperRight.contains({15, 5}));
    EXPECT_TRUE(rest.contains({25, 15}) && rest.contains({15, 5}));
    // Four quarters each hold both of their end pixels on the axes. That counts the four axis
    // pixels (25, 15), (15, 5), (5, 15) and (15, 25) twice, so four quarters give the whole
    // outline plus 4.
    EXPECT_EQ(upperRight.size() * 4, whole.size() + 4);
}

TEST(LedRasterArc, RaysPickThePointsWhereTheyMeetTheEllipseAndEqualRaysGiveTheWholeOutline)
{
    // A long ellipse: the rays' points lie anywhere along them, even outside the box.
    const TBox box{2, 10, 38, 21};
    const TPixels whole = outlineOf(40, box, 1);
    EXPECT_EQ(arcOf(box, {25, 15}, {25, 15}), whole);
    // (21, 15) and (39, 15) both lie right of x = 19.5 on the centre row: they make the same ray,
    // and equal rays give the whole outline.
    EXPECT_EQ(arcOf(box, {21, 15}, {39, 15}), whole);
    // From the left ray to the right ray counterclockwise is the lower half, rays included.
    const TPixels lower = arcOf(box, {0, 15}, {39, 15});
    // (20, 15) is on the same ray as (39, 15) and (-100, 15) on the same as (0, 15), so the arc is
    // unchanged.
    EXPECT_EQ(arcOf(box, {-100, 15}, {20, 15}), lower);
    for (const auto& [x, y] : lower)
        EXPECT_GE(y, 15) << x << "," << y;
    EXPECT_TRUE(lower.contains({2, 15}) && lower.contains({37, 15}) && lower.contains({20, 20}));
}

// Each segment leaves out its own end point, and the next segment starts there, so joints are set.
// Only the polyline's final point is missing. A single point or a zero-length segment draws
// nothing.
TEST(LedRasterPolyline, LeavesOutTheLastPointOnlyAndSetsEveryJoint)
{
    struct Case
    {
        std::vector<QPoint> points;
        TPixels expected;
    };
    const std::vector<Case> cases{
        {{{1, 1}, {5, 1}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {{{1, 1}, {1, 3}, {3, 3}}, {{1, 1}, {1, 2}, {1, 3}, {2, 3}}},
        {{{0, 0}, {5, 2}}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{{5, 2}, {0, 0}}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}, {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}},
        {{{2, 2}, {2, 2}}, {}},
        {{{2, 2}}, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QImage image = paper(8, 8);
        TLedRaster raster(image);
        raster.polyline(cases[i].points);
        EXPECT_EQ(pixelsOf(image, kInk), cases[i].expected) << "case " << i;
    }
}

// With a wide pen, each plotted point becomes a pen × pen square starting pen/2 before it. Only
// (5, 5) is plotted, because the last point is left out. Pen 3 gives 5 - 1 = 4 to 6, and pen 6
// gives 5 - 3 = 2 to 7.
TEST(LedRasterPolyline, WidePenSetsASquareFromHalfItsWidthBeforeEachPoint)
{
    for (const auto& [pen, first, last] : std::vector<std::array<int, 3>>{{2, 4, 5}, {3, 4, 6}, {6, 2, 7}}) {
        QImage image = paper(12, 12);
        TLedRaster raster(image);
        raster.setPen(kInk, pen);
        const std::array<QPoint, 2> line{{{5, 5}, {6, 5}}};
        raster.polyline(line);
        TPixels expected;
        for (int y = first; y <= last; ++y)
            for (int x = first; x <= last; ++x)
                expected.insert({x, y});
        EXPECT_EQ(pixelsOf(image, kInk), expected) << "pen " << pen;
    }
}

TEST(LedRasterFill, BoxesAreHalfOpenInEitherCornerOrderAndTilesStartAtTheOrigin)
{
    QImage image = paper(8, 8);
    TLedRaster raster(image);
    raster.setBrush(kFill);
    // The corners are given in reverse order, yet the box still fills columns 3 to 4 and rows 2 to
    // 3.
    raster.fillBox({5, 4, 3, 2});
    EXPECT_EQ(pixelsOf(image, kFill), (TPixels{{3, 2}, {4, 2}, {3, 3}, {4, 3}}));

    QImage tile = paper(2, 3);
    tile.setPixel(1, 2, kInk);
    // Tiles line up with the image origin, not with the box. The tile's ink pixel (1, 2) repeats
    // every 2 columns and 3 rows, giving odd x from 1 to 7 and y of 2 or 5.
    raster.fillBoxTiled({1, 1, 8, 8}, tile);
    EXPECT_EQ(pixelsOf(image, kInk), (TPixels{{1, 2}, {3, 2}, {5, 2}, {7, 2}, {1, 5}, {3, 5}, {5, 5}, {7, 5}}));
    // Column 0 lies outside the box, so it stays paper.
    EXPECT_EQ(image.pixel(0, 2), kPaper);
}

} // namespace
} // namespace brindle
