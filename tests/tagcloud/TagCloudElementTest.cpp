// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include "QtAppEnvironment.h"
#include "RaisedMessage.h"
#include "common/BrindleError.h"
#include "common/gui/QtBridge.h"
#include "tagcloud/gui/TagCloud.h"

namespace brindle {
namespace {

[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QGuiApplication>);

constexpr CVX_Vec3D kFront{0.0L, 0.0L, -1.0L};
constexpr CVX_Vec3D kBack{0.0L, 0.0L, 1.0L};
constexpr CVX_Vec3D kMiddle{1.0L, 0.0L, 0.0L};

QImage makeCanvas(int width, int height, Qt::GlobalColor fill)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(fill);
    return canvas;
}

// The smallest rectangle holding every pixel that differs between two same-sized images.
QRect changedBounds(const QImage& before, const QImage& after)
{
    QRect bounds;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Lets a test give the element the size of a previous draw without depending on font metrics.
class TSizedElement : public TTagCloudElement_text
{
public:
    using TTagCloudElement_text::TTagCloudElement_text;
    void setDrawnSize(std::int32_t width, std::int32_t height)
    {
        drawnArea.Width = width;
        drawnArea.Height = height;
    }
};

// The smallest concrete element: everything the base class itself implements.
class TBareElement : public TTagCloudElement
{
public:
    using TTagCloudElement::DrawHighlightBox;
    void Draw(QImage&) override { }
    void Draw(QImage&, const TProjectionArea&, bool, long double, long double) override { }
    std::string getLogLine() const override { return {}; }
};

TEST(TagCloudElementCreate, RejectsBadDisplayWidthsAndBlankFontNames)
{
    struct Case
    {
        std::int32_t width;
        std::string fontName;
        std::string message;
    };
    const std::vector<Case> cases{
        {199, "Arial", "(TTagCloudElement_text.Create) The display width is too small: 199 ."},
        {-1, "Arial", "(TTagCloudElement_text.Create) The display width is too small: -1 ."},
        {INT32_MIN, "Arial", "(TTagCloudElement_text.Create) The display width is too small: -2147483648 ."},
        // The width is checked before the font name.
        {0, "", "(TTagCloudElement_text.Create) The display width is too small: 0 ."},
        {200, "", "(TTagCloudElement_text.Create) The font name is empty."},
        {965, " \t\r\n ", "(TTagCloudElement_text.Create) The font name is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(raisedMessage([&] { TTagCloudElement_text(c.width, "tag", c.fontName, clBlack); }), c.message);
    }
}

TEST(TagCloudElementCreate, SizesItsBitmapFromTheDisplayWidth)
{
    struct Case
    {
        std::int32_t displayWidth;
        int bitmapWidth;
    };
    for (const Case c : {Case{200, 95}, Case{201, 95}, Case{965, 457}, Case{1920, 912}}) {
        const TTagCloudElement_text element(c.displayWidth, "tag", "Arial", clBlack);
        EXPECT_EQ(element.getTextBitmap().width(), c.bitmapWidth) << c.displayWidth;
        // 1.05 times a 100-pixel cell of the default face; hinting may leave that cell a pixel short.
        EXPECT_THAT(element.getTextBitmap().height(), ::testing::AllOf(::testing::Ge(103), ::testing::Le(105)));
        EXPECT_EQ(element.getDisplayWidth(), c.displayWidth);
    }
}

TEST(TagCloudElementCreate, TrimsTextAndFontNameAndKeepsShortTextWhole)
{
    const TTagCloudElement_text blank(965, " \t \n", "  Verdana\t", clBlue);
    EXPECT_EQ(blank.getTagText(), "(none)");
    EXPECT_EQ(blank.getFontName(), "Verdana");
    EXPECT_EQ(blank.getFontColor(), clBlue);

    const TTagCloudElement_text robotics(965, "  robotics  ", "Arial", clBlack);
    EXPECT_EQ(robotics.getTagText(), "robotics");
    EXPECT_EQ(robotics.getDisplayText(), "robotics");
    EXPECT_EQ(robotics.getFontHeightInPixels(), 100);
    EXPECT_LT(robotics.getTextOutWidth() + 3, robotics.getTextBitmap().width());
}

// A text too wide even at height 75 is fitted at 74 and cut to the longest prefix that fits.
// Texts cut by only one or two characters are shown whole, since the dots would lengthen them.
TEST(TagCloudElementClipText, ShortensTooWideTextAndAppliesTheDotsRule)
{
    const std::string wide(200, 'W');
    const TTagCloudElement_text element(965, wide, "Arial", clBlack);
    EXPECT_EQ(element.getFontHeightInPixels(), 74);
    const std::string& shown = element.getDisplayText();
    ASSERT_THAT(shown, ::testing::EndsWith("..."));
    const std::size_t kept = shown.size() - 3;
    ASSERT_GT(kept, 0U);
    EXPECT_EQ(shown.substr(0, kept), wide.substr(0, kept));

    EXPECT_EQ(TTagCloudElement_text(965, wide.substr(0, kept), "Arial", clBlack).getDisplayText(),
              wide.substr(0, kept));
    for (const std::size_t extra : {1U, 2U}) {
        const TTagCloudElement_text cutSlightly(965, wide.substr(0, kept + extra), "Arial", clBlack);
        EXPECT_EQ(cutSlightly.getFontHeightInPixels(), 74);
        EXPECT_EQ(cutSlightly.getDisplayText(), cutSlightly.getTagText()) << extra;
    }
    EXPECT_EQ(TTagCloudElement_text(965, wide.substr(0, kept + 3), "Arial", clBlack).getDisplayText(), shown);
}

TEST(TagCloudElementClipText, CutsTextsOfThousandsOfCharactersAtWholeCharacters)
{
    struct Case
    {
        std::string unit;
        int repeat;
    };
    // ASCII, two-byte and four-byte UTF-8 characters.
    for (const Case& c : {Case{"w", 8000}, Case{"\xC3\xA9", 5000}, Case{"\xF0\x9F\x98\x80", 3000}}) {
        std::string text;
        for (int i = 0; i < c.repeat; ++i)
            text += c.unit;
        const TTagCloudElement_text element(965, text, "Verdana", clBlack);
        const std::string& shown = element.getDisplayText();
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(element.getFontHeightInPixels(), 74);
        ASSERT_THAT(shown, ::testing::EndsWith("..."));
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_EQ(kept, text.substr(0, kept.size()));
        EXPECT_EQ(kept.size() % c.unit.size(), 0U);
        EXPECT_EQ(QString::fromStdString(shown).toStdString(), shown);
    }
}

// Black text on a white rectangle, blended onto black: the rectangle's last row is always
// background, so there the canvas shows the alpha itself.
TEST(TagCloudElementDraw, BlendsTheRectangleWithDepthDependentAlpha)
{
    struct Case
    {
        CVX_Vec3D position;
        int alpha;
    };
    const TProjectionArea area{200, 200, 400, 400};
    for (const Case& c : {Case{kFront, 178}, Case{kMiddle, 140}, Case{kBack, 102}}) {
        TTagCloudElement_text element(965, "robotics", "Arial", clBlack);
        element.setFontHeightInPixels(40);
        element.setInitialLoc3D({0.0L, 0.0L, c.position.Z});
        QImage canvas = makeCanvas(400, 400, Qt::black);
        element.Draw(canvas, area, false, 0.0L, 0.0L);

        const TRectAlt drawn = element.getDrawnArea();
        EXPECT_EQ(drawn.Width, element.getTextOutWidth() + 1);
        EXPECT_EQ(drawn.Height, element.getTextOutHeight() + 1);
        const int left = static_cast<int>(200 - drawn.Width / 2.0);
        const int top = static_cast<int>(200 - drawn.Height / 2.0);
        const int right = left + drawn.Width - 1;
        const int bottom = top + drawn.Height - 1;
        SCOPED_TRACE(c.alpha);
        EXPECT_EQ(canvas.pixel(left, bottom), qRgb(c.alpha, c.alpha, c.alpha));
        EXPECT_EQ(canvas.pixel(right, bottom), qRgb(c.alpha, c.alpha, c.alpha));
        EXPECT_EQ(canvas.pixel(left - 1, bottom), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(right + 1, bottom), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(left, bottom + 1), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(left, top - 1), qRgb(0, 0, 0));
        EXPECT_EQ(changedBounds(makeCanvas(400, 400, Qt::black), canvas).height(), drawn.Height);
    }
}

// The colour is blue, green, red from high byte to low: a blue tag must come out blue.
TEST(TagCloudElementDraw, DrawsTheTextInItsColour)
{
    for (const TColor colour : {clBlue, clRed}) {
        TTagCloudElement_text element(965, "WWWW", "Arial", colour);
        element.setInitialLoc3D(kFront);
        QImage canvas = makeCanvas(600, 200, Qt::white);
        element.Draw(canvas, {300, 100, 400, 100}, false, 0.0L, 0.0L);
        int darkest = 255 * 3;
        QRgb ink = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (const QRgb p = canvas.pixel(x, y); qRed(p) + qGreen(p) + qBlue(p) < darkest) {
                    darkest = qRed(p) + qGreen(p) + qBlue(p);
                    ink = p;
                }
        if (colour == clBlue)
            EXPECT_GT(qBlue(ink), qRed(ink) + 100);
        else
            EXPECT_GT(qRed(ink), qBlue(ink) + 100);
    }
}

// The text is drawn once per height as coverage and coloured once per height and colour: what a
// draw blends holds what the painter draws for the same laid-out text, font and colour on
// white, pixel for pixel, at the workspace's scale and at a display's, at two depths (on a
// display five times the workspace the front height is past what an element keeps, and is
// drawn afresh into the text bitmap).
TEST(TagCloudElementDraw, TheRenderedTextIsWhatThePainterDrawsOnWhite)
{
    const struct
    {
        const char* text;
        TColor colour;
        TCanvasScale scale;
    } cases[] = {{"Proj-budget/robotics", clBlue, {}}, {"WAVE fi Ta", clRed, {}},
                 {"Ελλάδα 日本語 Café", clBlack, {}},  {"Proj-budget/robotics", clBlue, {939.0L / 1600, 393.0L / 1600}},
                 {"WAVE fi Ta", clRed, {0.4L, 0.7L}},  {"Proj-budget/robotics", clBlue, {5.0L, 3.0L}}};
    for (const auto& c : cases) {
        TTagCloudElement_text element(965, c.text, "Arial", c.colour);
        element.setCanvasScale(c.scale);
        for (const CVX_Vec3D at : {kFront, kMiddle}) {
            SCOPED_TRACE(testing::Message() << c.text << " at " << static_cast<double>(at.Z));
            element.setInitialLoc3D(at);
            QImage canvas = makeCanvas(600, 200, Qt::white);
            element.Draw(canvas, {300, 100, 400, 100}, false, 0.0L, 0.0L);

            QImage expected(element.getTextBitmap().size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::white);
            QPainter painter(&expected);
            painter.scale(static_cast<qreal>(c.scale.x), static_cast<qreal>(c.scale.y));
            painter.setFont(element.getCanvasFont());
            painter.setPen(toQColor(c.colour));
            QStaticText text(toQString(element.getDisplayText()));
            text.setTextFormat(Qt::PlainText);
            painter.drawStaticText(QPointF(0, 0), text);
            painter.end();
            const QRect area = c.scale.map(QRect(0, 0, element.getDrawnArea().Width, element.getDrawnArea().Height));
            EXPECT_TRUE(element.getBlendedText().copy(area) == expected.copy(area));
        }
    }
}

// Rendering only the part of the bitmap that is blended, over what larger earlier draws left
// in the rest, blends the same pixels as rendering the whole bitmap; and every pixel a draw
// changes lies in its last blend rectangle.
TEST(TagCloudElementDraw, RenderingOnlyTheBlendedPartBlendsTheSamePixels)
{
    // Qt draws a glyph a shade differently the first time it meets it at a size than from its
    // cache afterwards, so a third element draws each size first.
    TTagCloudElement_text warm(965, "Proj-budget/robotics", "Arial", clBlue);
    TTagCloudElement_text full(965, "Proj-budget/robotics", "Arial", clBlue);
    TTagCloudElement_text shortcut(965, "Proj-budget/robotics", "Arial", clBlue);
    full.setFullRedraw(true);
    const TProjectionArea area{300, 100, 400, 100};
    // Each depth again and in red (as the front element is drawn), then in its own colour.
    for (const long double z : {-1.0L, 0.9L, -0.6L, 0.2L, -0.95L, 1.0L, 0.9L, -1.0L})
        for (const TColor colour : {clRed, clBlue}) {
            SCOPED_TRACE(testing::Message() << static_cast<double>(z) << (colour == clRed ? " red" : " blue"));
            const CVX_Vec3D at{0.0L, 0.0L, z};
            QImage drawn[3];
            TTagCloudElement_text* elements[3] = {&warm, &full, &shortcut};
            for (int i = 0; i < 3; ++i) {
                elements[i]->setInitialLoc3D(at);
                elements[i]->setFontColor(colour);
                drawn[i] = makeCanvas(600, 200, Qt::gray);
                elements[i]->Draw(drawn[i], area, false, 0.0L, 0.0L);
            }
            EXPECT_EQ(drawn[2], drawn[1]);
            const QRect changed = changedBounds(makeCanvas(600, 200, Qt::gray), drawn[2]);
            EXPECT_EQ(changed | shortcut.getLastBlendRect(), shortcut.getLastBlendRect());
        }
}

// Font heights are cell heights: ascent plus descent.
TEST(TagCloudElementDraw, ScalesTheFontByDepthDownToSixPixels)
{
    struct Case
    {
        std::string face;
        std::int32_t baseHeight;
        CVX_Vec3D position;
        std::int32_t drawnHeight;
    };
    const std::vector<Case> cases{
        {"Arial", 20, kFront, 20},   {"Arial", 20, kBack, 6},       {"Verdana", 20, kBack, 6},
        {"Arial", 100, kMiddle, 60}, {"Verdana", 100, kFront, 100}, {"Verdana", 74, kFront, 74},
    };
    for (const Case& c : cases) {
        TTagCloudElement_text element(965, "robotics", c.face, clBlack);
        element.setFontHeightInPixels(c.baseHeight);
        element.setInitialLoc3D(c.position);
        QImage canvas = makeCanvas(800, 800, Qt::white);
        element.Draw(canvas, {400, 400, 600, 600}, false, 0.0L, 0.0L);
        SCOPED_TRACE(c.face + " " + std::to_string(c.baseHeight) + " -> " + std::to_string(c.drawnHeight));
        // Hinted metrics skip the odd height; the cell may then be one pixel short.
        EXPECT_THAT(element.getTextOutHeight(),
                    ::testing::AllOf(::testing::Ge(c.drawnHeight - 1), ::testing::Le(c.drawnHeight)));
        EXPECT_EQ(element.getDrawnArea().Height, element.getTextOutHeight() + 1);
    }
}

// The text lands where the element was projected before the turn, sized and faded for where the
// turn takes it: from the front to Z = 0, so alpha 140.
TEST(TagCloudElementDraw, ProjectsBeforeRotatingAndSizesAfter)
{
    TTagCloudElement_text element(965, "robotics", "Arial", clBlack);
    element.setFontHeightInPixels(40);
    element.setInitialLoc3D(kFront);
    QImage canvas = makeCanvas(400, 400, Qt::black);
    element.Draw(canvas, {200, 200, 400, 400}, true, 90.0L, 0.0L);

    EXPECT_NEAR(static_cast<double>(element.getCurrentLoc3D().X), -1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(element.getCurrentLoc3D().Z), 0.0, 1e-12);
    const TRectAlt drawn = element.getDrawnArea();
    EXPECT_THAT(element.getTextOutHeight(), ::testing::AllOf(::testing::Ge(23), ::testing::Le(24)));
    const QRect changed = changedBounds(makeCanvas(400, 400, Qt::black), canvas);
    EXPECT_EQ(changed,
              QRect(static_cast<int>(200 - drawn.Width / 2.0), static_cast<int>(200 - drawn.Height / 2.0), drawn.Width,
                    drawn.Height));
    EXPECT_EQ(canvas.pixel(changed.right(), changed.bottom()), qRgb(140, 140, 140));
}

TEST(TagCloudElementDraw, RaisesForBareCanvasesOffSphereElementsAndUnpaintableCanvases)
{
    TTagCloudElement_text element(965, "robotics", "Arial", clBlack);
    element.setInitialLoc3D(kFront);
    QImage canvas = makeCanvas(100, 100, Qt::white);
    const auto drawOn = [&element](QImage& target, const TProjectionArea& area) {
        return raisedMessage([&] { element.Draw(target, area, false, 0.0L, 0.0L); });
    };
    EXPECT_EQ(raisedMessage([&] { element.Draw(canvas); }),
              "(virtual3DToScreenCoords3D) The use of ClipRect here is invalid.  Need actual size of Canvas or at "
              "least the control that owns it.");

    QImage nullCanvas;
    QImage indexedCanvas(100, 100, QImage::Format_Indexed8);
    for (QImage* unpaintable : {&nullCanvas, &indexedCanvas})
        EXPECT_EQ(drawOn(*unpaintable, {50, 50, 100, 100}), "(TTagCloudElement_text.Draw) Alphablend() call failed.");

    element.setInitialLoc3D({0.0L, 0.0L, -1.5L});
    EXPECT_THAT(drawOn(canvas, {50, 50, 100, 100}),
                ::testing::StartsWith("(virtualToScreenCoords) The value is out of range(-1, 1): -1.5"));
    // A projection beyond 32 bits traps instead of wrapping.
    element.setInitialLoc3D(kMiddle);
    EXPECT_EQ(drawOn(canvas, {INT32_MAX, 0, INT32_MAX, 100}), "Integer overflow");
}

TEST(TagCloudElementHighlightBox, InvertsADottedOutlineClampedToTheCanvas)
{
    struct Case
    {
        TProjectionArea area;
        QRect box;
    };
    // A 100 x 30 element; the margin of 14 is on the left and top only.
    const std::vector<Case> cases{
        {{10, 10, 400, 400}, QRect(QPoint(0, 0), QPoint(59, 24))},
        {{100, 100, 400, 400}, QRect(QPoint(36, 71), QPoint(149, 114))},
        {{195, 195, 400, 400}, QRect(QPoint(131, 166), QPoint(199, 199))},
    };
    for (const Case& c : cases) {
        TSizedElement element(965, "robotics", "Arial", clBlack);
        element.setInitialLoc3D(kFront);
        element.setDrawnSize(100, 30);
        const QImage before = makeCanvas(200, 200, Qt::white);
        QImage canvas = before;
        element.DrawHighlightBox(canvas, c.area);
        SCOPED_TRACE(c.area.centerX);
        EXPECT_EQ(changedBounds(before, canvas), c.box);
        // Dotted: along the top edge every other pixel is inverted, the inside is untouched.
        EXPECT_NE(canvas.pixel(c.box.left() + 1, c.box.top()), canvas.pixel(c.box.left() + 2, c.box.top()));
        EXPECT_EQ(canvas.pixel(c.box.center()), qRgb(255, 255, 255));
        // Inverting again restores the canvas.
        element.DrawHighlightBox(canvas, c.area);
        EXPECT_EQ(canvas, before);
    }
}

TEST(TagCloudElementHighlightBox, CanvasFormCentersOnTheCanvasAndOffCanvasBoxesDrawNothing)
{
    TSizedElement element(965, "robotics", "Arial", clBlack);
    element.setDrawnSize(100, 30);
    element.setInitialLoc3D(kFront);
    const QImage before = makeCanvas(200, 100, Qt::black);
    QImage canvas = before;
    element.DrawHighlightBox(canvas);
    EXPECT_EQ(changedBounds(before, canvas), QRect(QPoint(36, 21), QPoint(149, 64)));

    canvas = before;
    element.DrawHighlightBox(canvas, {500, 500, 100, 100});
    element.DrawHighlightBox(canvas, {-500, -500, 100, 100});
    EXPECT_EQ(canvas, before);
}

TEST(TagCloudElementHighlightBox, BaseClassHasNone)
{
    TBareElement element;
    QImage canvas = makeCanvas(10, 10, Qt::white);
    const std::string message = "(TTagCloudElement.DrawHighlightBox) Not implemented yet.";
    EXPECT_EQ(raisedMessage([&] { element.DrawHighlightBox(canvas); }), message);
    EXPECT_EQ(raisedMessage([&] { element.DrawHighlightBox(canvas, {5, 5, 10, 10}); }), message);
}

TEST(TagCloudElementPosition, RotatesAboutYThenXAndLeavesZeroAnglesExact)
{
    struct Case
    {
        CVX_Vec3D start;
        long double angleY;
        long double angleX;
        CVX_Vec3D expected;
    };
    const std::vector<Case> cases{
        {{0.3L, 0.4L, -0.5L}, 0.0L, 0.0L, {0.3L, 0.4L, -0.5L}},
        {kFront, 90.0L, 0.0L, {-1.0L, 0.0L, 0.0L}},
        {kFront, 0.0L, 90.0L, {0.0L, 1.0L, 0.0L}},
        {kFront, 90.0L, 90.0L, {-1.0L, 0.0L, 0.0L}},
    };
    for (const Case& c : cases) {
        TTagCloudElement_text element(965, "tag", "Arial", clBlack);
        element.setInitialLoc3D(c.start);
        element.updateVectorPosition(c.angleY, c.angleX);
        const CVX_Vec3D& v = element.getCurrentLoc3D();
        SCOPED_TRACE(std::to_string(static_cast<double>(c.angleY)) + ", "
                     + std::to_string(static_cast<double>(c.angleX)));
        if (c.angleY == 0.0L && c.angleX == 0.0L) {
            EXPECT_EQ(v, c.expected);
        } else {
            EXPECT_NEAR(static_cast<double>(v.X), static_cast<double>(c.expected.X), 1e-12);
            EXPECT_NEAR(static_cast<double>(v.Y), static_cast<double>(c.expected.Y), 1e-12);
            EXPECT_NEAR(static_cast<double>(v.Z), static_cast<double>(c.expected.Z), 1e-12);
        }
        EXPECT_EQ(element.getInitialLoc3D(), c.start);
    }
}

TEST(TagCloudElementPosition, AngleAwayFromUserAndLogLine)
{
    TTagCloudElement_text element(965, "tag", "Arial", clBlack);
    element.setInitialLoc3D(kFront);
    EXPECT_NEAR(static_cast<double>(element.getAngleAwayFromUser()), 0.0, 1e-9);
    element.setInitialLoc3D(kMiddle);
    EXPECT_NEAR(static_cast<double>(element.getAngleAwayFromUser()), 90.0, 1e-9);
    element.setInitialLoc3D({0.125L, -0.5L, 0.857L});
    EXPECT_EQ(element.getLogLine(), "(x, y, z) - 0.125 -0.500 0.857");
}

TEST(TagCloudElementMeasures, FontHeightGuardAndWidthAtDepth)
{
    TTagCloudElement_text element(965, "robotics", "Arial", clBlack);
    const std::string message
        = "(TTagCloudElement_text.setFontHeightInPixels) The font height can not be less than one.";
    EXPECT_EQ(raisedMessage([&] { element.setFontHeightInPixels(0); }), message);
    EXPECT_EQ(raisedMessage([&] { element.setFontHeightInPixels(-5); }), message);
    EXPECT_EQ(element.getFontHeightInPixels(), 100);
    element.setFontHeightInPixels(1);
    EXPECT_EQ(element.getFontHeightInPixels(), 1);

    const std::int32_t width = element.getTextOutWidth();
    EXPECT_EQ(element.getTextOutWidthAtZ(-1.0L), width);
    EXPECT_NEAR(element.getTextOutWidthAtZ(0.0L), width * 0.6, 1.0);
    EXPECT_NEAR(element.getTextOutWidthAtZ(1.0L), width * 0.2, 1.0);
    EXPECT_EQ(raisedMessage([&] { (void)element.getTextOutWidthAtZ(1.5L); }),
              "(calcFontSizeRatio) Invalid Z coordinate: 1.5");
}

} // namespace
} // namespace brindle
