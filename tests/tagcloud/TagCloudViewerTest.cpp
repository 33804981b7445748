// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "QtAppEnvironment.h"
#include "RaisedMessage.h"
#include "controls/zLed.h"
#include "tagcloud/ViewerMath.h"
#include "tagcloud/gui/ImageDisplay.h"
#include "tagcloud/gui/frameTagCloudViewer_unit.h"

namespace brindle {
namespace {

// Exercises the tag cloud viewer frame under gtest with a live Qt application, covering loading
// and sizing, frame animation and rendering, and mouse and keyboard steering. The ViewerTest
// fixture builds a shown viewer whose clock reads a TDateTime that the test moves by hand, so
// every frame's elapsed time is exact. A hook inside that clock lets a test run code partway
// through a frame. Tests drive frames by calling the update and timer slots directly and then
// flushing the posted refresh, so pictures can be checked at once. Pixel helpers classify colours
// and count them inside rectangles to check what was drawn where. The environment registered here
// is handed to gtest, which owns it and sets it up before any test runs.
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// The clock is a TDateTime counted in days, so milliseconds are divided by this to move it: 50 ms
// adds 50 / 86,400,000 of a day.
constexpr double kMillisecondsPerDay = 86'400'000.0;
// The display size every test starts with. setDisplaySize resizes the frame around it, and the
// toPicture and pointer numbers below are worked from it.
constexpr int kDisplayWidth = 939;
constexpr int kDisplayHeight = 393;
// The colour expected at the center marker's pixels. It is compared exactly, not by hue.
constexpr QRgb kMarker = qRgb(147, 135, 204);

// Builds one tag view per text, in the order given, all in Arial and in one colour. An empty list
// gives an empty array.
TDynamicTagViewArray views(const std::vector<std::string>& texts, TColor colour = clBlue)
{
    TDynamicTagViewArray result;
    for (const std::string& text : texts)
        result.push_back({text, "Arial", colour});
    return result;
}

// Gives count tags named tag0, tag1 and so on. Every index divisible by three also carries the
// word robotics, so tag0, tag3 and tag6 do and tag1 does not.
TDynamicTagViewArray manyViews(int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back("tag" + std::to_string(i) + (i % 3 == 0 ? " robotics" : ""));
    return views(texts);
}

// Text blended over white at 40 to 70 percent: its own hue, paled.
bool isReddish(QRgb p)
{
    // Red must beat both other channels by more than 60. A pale red such as (230, 150, 150) scores
    // 80 and counts, while grey or white scores 0.
    return qRed(p) - std::max(qGreen(p), qBlue(p)) > 60;
}

bool isBluish(QRgb p)
{
    // The same margin of 60, with blue as the leading channel. It finds tags drawn in the default
    // blue from views().
    return qBlue(p) - std::max(qRed(p), qGreen(p)) > 60;
}

bool isGreenish(QRgb p)
{
    // The same margin with green leading. It is used on the motion label, whose text is expected
    // to be green, and on its tooltip, which must not be.
    return qGreen(p) - std::max(qRed(p), qBlue(p)) > 60;
}

bool isDark(QRgb p)
{
    // Dark means every channel is under 80. Black lines and dots count, while pale tag text and
    // the marker, whose blue is 204, do not.
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 80;
}

bool isWhite(const QImage& image)
{
    // A white image of the same size and format, so the comparison turns only on pixels. A
    // different format alone would make the images unequal.
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
}

int countPixels(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int count = 0;
    // The area is clipped to the image first. A rectangle that reaches past an edge counts only
    // pixels that exist, and one wholly outside gives 0.
    const QRect inside = area & image.rect();
    // QRect's right and bottom are inclusive, hence the <= bounds.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// How many pixels of the line from `from` to `to` (inclusive, along one axis) are dark.
int darkPixelsOnLine(const QImage& image, QPoint from, QPoint to)
{
    // A QRect built from two corners includes both, so a line from (10, 5) to (19, 5) is a 10 by 1
    // rectangle. normalized() lets from lie after to.
    const QRect line = QRect(from, to).normalized();
    return countPixels(image, line, isDark);
}

// A viewer shown offscreen with its display at the main window's size, a clock the test moves,
// and a fixed seed for the sphere points.
class ViewerTest : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts from a new viewer with a 939 x 393 display and
    // nothing loaded.
    void SetUp() override
    {
        viewer = makeViewer();
        // Keep the pointer off the display unless a test puts it there.
        QCursor::setPos(5000, 5000);
    }

    // Sets the viewer up in the order the checks need: clock and seed before anything loads, then
    // shown and exposed so the widget has real geometry before the display is sized. The clock
    // lambda runs onClock first, so a test can make the viewer reenter itself in the middle of a
    // frame, and then returns the fixture's now.
    std::unique_ptr<TframeTagCloudViewer> makeViewer()
    {
        auto made = std::make_unique<TframeTagCloudViewer>();
        made->setClock([this] {
            if (onClock)
                onClock();
            return now;
        });
        // A fixed seed makes the sphere points, and so every placement and pixel count, repeat
        // from run to run.
        made->setPointSeed(7);
        made->setIsFakeCursorShowing(false);
        made->move(0, 0);
        made->resize(1000, 500);
        made->show();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made.get()));
        setDisplaySize(*made, kDisplayWidth, kDisplayHeight);
        return made;
    }

    void setDisplaySize(int width, int height) { setDisplaySize(*viewer, width, height); }

    static void setDisplaySize(TframeTagCloudViewer& frame, int width, int height)
    {
        TImageDisplay* display = frame.imgDisplay;
        // The frame grows or shrinks by exactly the gap between the wanted and current display
        // size. With the frame 1000 wide and the display 939, asking for 500 gives a frame 1000 +
        // 500 - 939 = 561 wide.
        frame.resize(frame.width() + width - display->width(), frame.height() + height - display->height());
        // The layout settles only once events are processed, so the size check after it sees the
        // new display size.
        QCoreApplication::processEvents();
        ASSERT_EQ(display->size(), QSize(width, height));
    }

    void load(const TDynamicTagViewArray& tagViews)
    {
        // Passes the whole frame's width and height, not the display's. The frame's own checks
        // reject only a -1 on one side alone.
        viewer->loadTagCloudViewer(tagViews, viewer->width(), viewer->height());
        // Without the loaded flag, frames do nothing (see the first animation test), so every
        // helper load sets it.
        viewer->setIsTagCloudLoaded(true);
    }

    // As the search run shows what it found.
    void show(const TDynamicTagViewArray& tagViews)
    {
        // Takes the search-result path. Unlike a load, it accepts fewer than two tags.
        viewer->showTagViews(tagViews, viewer->width(), viewer->height());
        viewer->setIsTagCloudLoaded(true);
    }

    // Every element fixed in place: the first in front of the viewer unless told otherwise.
    void place(const std::vector<CVX_Vec3D>& points)
    {
        // Only the first points.size() elements are moved, so there must be at least that many
        // elements.
        const auto& elements = viewer->getTagCloudElements();
        for (std::size_t i = 0; i < points.size(); ++i)
            elements[i]->setInitialLoc3D(points[i]);
    }

    // Moves only the fixture's clock. The viewer sees the change at the next frame or tick that
    // reads it.
    void advance(double milliseconds) { now += milliseconds / kMillisecondsPerDay; }

    // A frame as the timer runs it, then the refresh message it posted.
    void frame(double milliseconds = 50.0)
    {
        advance(milliseconds);
        viewer->updateTagCloud();
        // updateTagCloud posts a refresh rather than painting. Sending the viewer's posted events
        // delivers it now, so the display's picture is current when frame() returns.
        QCoreApplication::sendPostedEvents(viewer.get());
    }

    void pointAt(int x, int y)
    {
        // The real cursor is placed too, because the viewer checks whether the pointer is over the
        // display. A move reported with the cursor elsewhere steers nothing.
        QCursor::setPos(viewer->imgDisplay->mapToGlobal(QPoint(x, y)));
        viewer->imgDisplayMouseMove(Qt::NoModifier, x, y);
    }

    TTagCloudElement_text& element(std::size_t i)
    {
        // Assumes every element is a text element, as every load in these tests makes.
        return static_cast<TTagCloudElement_text&>(*viewer->getTagCloudElements()[i]);
    }

    std::unique_ptr<TframeTagCloudViewer> viewer;
    // A fixed starting time in days. Tests move it forward, and only the clock test moves it back.
    TDateTime now = 46'000.5;
    // Runs inside every clock read, which happens within a frame. Tests set it to reenter or throw
    // and must clear it afterwards.
    std::function<void()> onClock;
};

// ---- Loading and sizing ----

TEST_F(ViewerTest, FailedChecksLeaveThePreviousCloudAsItWas)
{
    // Checks that reject input before anything is built must keep the loaded cloud: the same three
    // elements and the same first pointer.
    load(views({"alpha", "beta", "gamma"}));
    const TTagCloudElement* first = viewer->getTagCloudElements()[0].get();
    const std::string prefix = "(TframeTagCloudViewer.doLoadTagCloudViewer) ";
    struct Case
    {
        TDynamicTagViewArray tagViews;
        std::int32_t width;
        std::int32_t height;
        std::string message;
    };
    // Each case fails one check: no tags, one tag, or a width and height where only one is -1.
    // Both being -1 passes this check, as the next test shows.
    const std::vector<Case> cases{
        {{}, 965, 400, "(TframeTagCloudViewer.loadTagCloudViewer) The tags array is empty."},
        {views({"alone"}), 965, 400, prefix + "There are less than 2 tags in the tag views array."},
        {views({"a", "b"}), -1, 300,
         prefix
             + "There tag cloud viewer width is -1 but the height is not.  This combination of values is not "
               "supported."},
        {views({"a", "b"}), 300, -1,
         prefix
             + "There tag cloud viewer height is -1 but the width is not.  This combination of values is not "
               "supported."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raisedMessage([&] { viewer->loadTagCloudViewer(c.tagViews, c.width, c.height); }), c.message);
        ASSERT_EQ(viewer->getTagCloudElements().size(), 3u);
        // Comparing the pointer, not just the count, shows the elements were not rebuilt.
        EXPECT_EQ(viewer->getTagCloudElements()[0].get(), first);
    }
    // The string-array overload has its own empty check and its own wording.
    EXPECT_EQ(raisedMessage([&] { viewer->loadTagCloudViewer(TDynamicStringArray{}, 965, 400); }),
              "(TframeTagCloudViewer.loadTagCloudViewer) The tag array is empty");
}

// These inputs pass the frame's checks and then fail while elements are built, by which point the
// old cloud is gone. So the viewer ends empty, and later frames must neither raise nor redraw.
TEST_F(ViewerTest, FailuresAfterTheChecksLeaveTheViewerEmptyAndQuiet)
{
    struct Case
    {
        TDynamicTagViewArray tagViews;
        std::int32_t width;
        std::string message;
    };
    const std::vector<Case> cases{
        {views({"a", "b"}), -1, "(TTagCloudElement_text.Create) The display width is too small: -1 ."},
        {views({"a", "b"}), 199, "(TTagCloudElement_text.Create) The display width is too small: 199 ."},
        {{{"a", "Arial", clBlue}, {"b", "  ", clBlue}}, 965, "(TTagCloudElement_text.Create) The font name is empty."},
    };
    for (const Case& c : cases) {
        // A working cloud is loaded each time and drawn for two frames, so the display has a
        // picture that must survive the failure.
        load(views({"alpha", "beta"}));
        frame();
        frame();
        const QImage picture = viewer->imgDisplay->picture();
        // Height is -1 only together with width -1, so the pair check passes and the element's own
        // width check is reached. The 199 case shows the width limit lies above 199.
        EXPECT_EQ(raisedMessage([&] { viewer->loadTagCloudViewer(c.tagViews, c.width, c.width == -1 ? -1 : 400); }),
                  c.message);
        EXPECT_TRUE(viewer->getTagCloudElements().empty());
        EXPECT_TRUE(viewer->getSortList().empty());
        EXPECT_EQ(viewer->getTagThatIsClosest(), nullptr);
        // Frames go on without raising and without touching the display.
        frame();
        // The display keeps the last good picture, since frames on an empty cloud compose nothing.
        EXPECT_EQ(viewer->imgDisplay->picture(), picture);
    }
}

// Fifty tags, one very long and one empty. Every element gets the same font height, the sort list
// starts in load order, and the sphere width is what the widest tag leaves of the 1600-pixel
// workspace.
TEST_F(ViewerTest, LoadSharesTheSmallestFontHeightAndSizesTheSphereByTheWidestTag)
{
    TDynamicTagViewArray tagViews = manyViews(50);
    // 10,000 W characters make tag 17 the widest by far.
    tagViews[17].tagText = std::string(10'000, 'W');
    // An empty text is shown as (none), as checked below.
    tagViews[3].tagText = "";
    load(tagViews);

    ASSERT_EQ(viewer->getTagCloudElements().size(), 50u);
    ASSERT_EQ(viewer->getSortList().size(), 50u);
    std::int32_t widest = 0;
    for (std::size_t i = 0; i < 50; ++i) {
        // Every tag gets one shared height, 74 pixels with these views.
        EXPECT_EQ(element(i).getFontHeightInPixels(), 74) << i;
        EXPECT_EQ(viewer->getSortList()[i], viewer->getTagCloudElements()[i].get());
        widest = std::max(widest, element(i).getTextOutWidthAtZ(0.0L));
    }
    EXPECT_EQ(element(3).getTagText(), "(none)");
    // The sphere is narrowed by the widest tag's width at depth 0, so that tag still fits on the
    // workspace.
    EXPECT_EQ(viewer->getSphereWidth(), 1600 - widest);
    EXPECT_EQ(&viewer->getWidestTag(), &element(17));
    EXPECT_EQ(viewer->imgDisplay->picture().size(), QSize(kDisplayWidth, kDisplayHeight));
    // A load starts the 50 ms frame timer and the blinking motion light.
    EXPECT_TRUE(viewer->timUpdateTagCloudViewer->isActive());
    EXPECT_EQ(viewer->timUpdateTagCloudViewer->interval(), 50);
    EXPECT_TRUE(viewer->ledMotion->Enabled());
    EXPECT_TRUE(viewer->ledMotion->Blink());
}

TEST_F(ViewerTest, EqualWidestTagsKeepTheFirstAndASecondLoadReplacesTheFirst)
{
    // Two tags of equal width: the first keeps the widest place, and a later equal one does not
    // replace it.
    load(views({"same", "same", "x"}));
    EXPECT_EQ(&viewer->getWidestTag(), &element(0));

    // Loading plain strings gives black Arial tags, with the given width as each element's display
    // width.
    viewer->loadTagCloudViewer(TDynamicStringArray{"alpha", "beta"}, 965, 400);
    ASSERT_EQ(viewer->getTagCloudElements().size(), 2u);
    EXPECT_EQ(viewer->getSortList(),
              (std::vector<TTagCloudElement*>{viewer->getTagCloudElements()[0].get(),
                                              viewer->getTagCloudElements()[1].get()}));
    EXPECT_EQ(element(0).getTagText(), "alpha");
    EXPECT_EQ(element(1).getFontName(), "Arial");
    EXPECT_EQ(element(1).getFontColor(), clBlack);
    EXPECT_EQ(element(1).getDisplayWidth(), 965);
    // 965 wide: 482 * 0.95.
    EXPECT_EQ(element(0).getTextBitmap().width(), 457);
}

TEST_F(ViewerTest, ShowingOneTagPutsItAloneAtTheFrontAndShowingNoneEmptiesTheSphere)
{
    // Two frames, so the cloud has been drawn before a single tag replaces it.
    show(views({"alpha", "beta", "gamma"}));
    ASSERT_EQ(viewer->getTagCloudElements().size(), 3u);
    frame();
    frame();

    show(views({"robotics"}));
    ASSERT_EQ(viewer->getTagCloudElements().size(), 1u);
    ASSERT_EQ(viewer->getSortList().size(), 1u);
    // A lone tag is put straight in front of the viewer, at z = -1.
    EXPECT_EQ(element(0).getCurrentLoc3D(), (CVX_Vec3D{0.0L, 0.0L, -1.0L}));
    EXPECT_EQ(viewer->getSphereWidth(), 1600 - element(0).getTextOutWidthAtZ(0.0L));
    EXPECT_TRUE(viewer->timUpdateTagCloudViewer->isActive());
    EXPECT_TRUE(viewer->ledMotion->Blink());
    frame();
    EXPECT_EQ(viewer->getTagThatIsClosest(), &element(0));
    // The status bar names the tag in capitals.
    EXPECT_EQ(viewer->StatusBar1->currentMessage(), " Selected Tag: ROBOTICS");
    EXPECT_FALSE(viewer->getHighlightBox().isEmpty());
    const QImage& picture = viewer->imgDisplay->picture();
    // The front tag is drawn red even though its colour is blue, and no blue is left anywhere in
    // the picture.
    EXPECT_GT(countPixels(picture, picture.rect(), isReddish), 10);
    EXPECT_EQ(countPixels(picture, picture.rect(), isBluish), 0);
    // A single tag turns like any other.
    viewer->setAngularVelocityRightToLeft(10);
    // A velocity from right to left moves the tag towards negative x.
    EXPECT_EQ(raisedMessage([&] { frame(); }), "");
    EXPECT_LT(element(0).getCurrentLoc3D().X, 0.0L);

    // An empty show clears the elements, the sort list, the closest tag and the status, and
    // whitens the display at its current size.
    show({});
    EXPECT_TRUE(viewer->getTagCloudElements().empty());
    EXPECT_TRUE(viewer->getSortList().empty());
    EXPECT_EQ(viewer->getTagThatIsClosest(), nullptr);
    EXPECT_TRUE(viewer->StatusBar1->currentMessage().isEmpty());
    EXPECT_EQ(viewer->imgDisplay->picture().size(), QSize(kDisplayWidth, kDisplayHeight));
    EXPECT_TRUE(isWhite(viewer->imgDisplay->picture()));
    // Ticks on an empty cloud must not raise, and must leave the display white.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(raisedMessage([&] {
                      advance(50);
                      viewer->timUpdateTagCloudViewerTimer();
                      QCoreApplication::sendPostedEvents(viewer.get());
                  }),
                  "");
    }
    EXPECT_TRUE(isWhite(viewer->imgDisplay->picture()));
    // A resize of an empty viewer keeps the picture white at the new size.
    setDisplaySize(500, 300);
    EXPECT_TRUE(isWhite(viewer->imgDisplay->picture()));
}

TEST_F(ViewerTest, ShowingFewerThanTwoTagsChecksTheSizeAsALoadDoes)
{
    // Showing fewer than two tags skips the count check but still checks the width and height
    // pair, just as a load does.
    load(views({"alpha", "beta"}));
    const TTagCloudElement* first = viewer->getTagCloudElements()[0].get();
    const std::string prefix = "(TframeTagCloudViewer.doLoadTagCloudViewer) There tag cloud viewer ";
    struct Case
    {
        TDynamicTagViewArray tagViews;
        std::int32_t width;
        std::int32_t height;
        std::string message;
    };
    // One tag with a lone -1 width, and no tags with a lone -1 height: both are rejected before
    // the loaded cloud is touched.
    const std::vector<Case> cases{
        {views({"alone"}), -1, 300,
         prefix + "width is -1 but the height is not.  This combination of values is not supported."},
        {{}, 300, -1, prefix + "height is -1 but the width is not.  This combination of values is not supported."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raisedMessage([&] { viewer->showTagViews(c.tagViews, c.width, c.height); }), c.message);
        ASSERT_EQ(viewer->getTagCloudElements().size(), 2u);
        EXPECT_EQ(viewer->getTagCloudElements()[0].get(), first);
    }
    // With valid sizes the element check still applies, and its failure empties the viewer.
    EXPECT_EQ(raisedMessage([&] { viewer->showTagViews(views({"alone"}), 199, 400); }),
              "(TTagCloudElement_text.Create) The display width is too small: 199 .");
    EXPECT_TRUE(viewer->getTagCloudElements().empty());
}

// Hints appear only after attachHints, and the tooltip they raise is drawn in the system's tooltip
// colours rather than the label's green.
TEST_F(ViewerTest, HintsComeWhenAttachedAndTheToolTipKeepsTheSystemsColours)
{
    const QString hint
        = QStringLiteral("If this light is not blinking, then the ball is frozen until you click the mouse on it.");
    EXPECT_TRUE(viewer->ledMotion->toolTip().isEmpty());
    EXPECT_TRUE(viewer->lblMotion->toolTip().isEmpty());
    // Until this call, both the light and its label have no tooltip.
    viewer->attachHints();
    EXPECT_EQ(viewer->ledMotion->toolTip(), hint);
    EXPECT_EQ(viewer->lblMotion->toolTip(), hint);

    const QImage label = viewer->lblMotion->grab().toImage();
    // The label's own text is green, so a green count of 0 in the tip below shows the tip does not
    // inherit it.
    EXPECT_GT(countPixels(label, label.rect(), isGreenish), 5);

    const QPoint inside(2, 2);
    // Sends a tooltip help event so Qt shows the tip label, then finds it among the top-level
    // widgets by Qt's internal class name QTipLabel.
    QHelpEvent help(QEvent::ToolTip, inside, viewer->lblMotion->mapToGlobal(inside));
    QApplication::sendEvent(viewer->lblMotion, &help);
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(tip)->text(), hint);
    // The tip's text colour is the system tooltip palette's, not the label's.
    EXPECT_EQ(tip->palette().color(tip->foregroundRole()), QToolTip::palette().color(QPalette::ToolTipText));
    const QImage shown = tip->grab().toImage();
    EXPECT_EQ(countPixels(shown, shown.rect(), isGreenish), 0);
    // Hides the tip so it does not carry into later tests.
    QToolTip::hideText();
}

TEST_F(ViewerTest, FrameStateOperations)
{
    EXPECT_TRUE(viewer->imgCursorFake->isHidden());
    // Showing the fake cursor places a 16 x 16 image at 104, 96.
    viewer->setIsFakeCursorShowing(true);
    EXPECT_FALSE(viewer->imgCursorFake->isHidden());
    EXPECT_EQ(viewer->imgCursorFake->geometry(), QRect(104, 96, 16, 16));
    EXPECT_FALSE(viewer->pntDisplay->isVisible());
    // The frame timer stays off until a load.
    EXPECT_FALSE(viewer->timUpdateTagCloudViewer->isActive());
    EXPECT_EQ(viewer->pnlBottom->height(), 25);
    EXPECT_EQ(viewer->pnlMotion->width(), 89);

    // The display's last column and row are outside it.
    const QPoint origin = viewer->imgDisplay->mapToGlobal(QPoint(0, 0));
    // Column 938 and row 392 are the last ones inside a 939 x 393 display, so they count as over
    // it. Column 939, row 393 and column -1 do not.
    const std::vector<std::pair<QPoint, bool>> pointer{{{0, 0}, true},
                                                       {{kDisplayWidth - 1, kDisplayHeight - 1}, true},
                                                       {{kDisplayWidth, 0}, false},
                                                       {{0, kDisplayHeight}, false},
                                                       {{-1, 5}, false}};
    for (const auto& [offset, over] : pointer) {
        QCursor::setPos(origin + offset);
        EXPECT_EQ(TframeTagCloudViewer::IsMouseOverControl(viewer->imgDisplay), over)
            << offset.x() << "," << offset.y();
    }

    viewer->setAngularVelocityBidirectionalX(3);
    // stopSphere zeroes the velocity set just before it.
    viewer->stopSphere();
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    // Turning the indicator off both disables the light and stops its blinking.
    viewer->turnOffMotionIndicator();
    EXPECT_FALSE(viewer->ledMotion->Enabled());
    EXPECT_FALSE(viewer->ledMotion->Blink());
}

// ---- Animation, selection and rendering ----

TEST_F(ViewerTest, NothingAnimatesBeforeLoadedAndTheFirstFrameOnlyRecordsTheTime)
{
    // Loaded without setting the flag, so the frame records no time and composes no bitmap.
    viewer->loadTagCloudViewer(views({"alpha", "beta"}), 965, 400);
    frame();
    EXPECT_EQ(viewer->getLastUpdateTime(), 0.0);
    EXPECT_TRUE(viewer->getPreRenderBitmap().isNull());

    viewer->setIsTagCloudLoaded(true);
    // The first frame after the flag only records the time: there is no bitmap and no status yet.
    frame();
    EXPECT_EQ(viewer->getLastUpdateTime(), now);
    EXPECT_TRUE(viewer->getPreRenderBitmap().isNull());
    EXPECT_TRUE(viewer->StatusBar1->currentMessage().isEmpty());

    // The second frame has an elapsed time, so it composes a bitmap at the display's size and
    // names a tag.
    frame();
    EXPECT_EQ(viewer->getPreRenderBitmap().size(), QSize(kDisplayWidth, kDisplayHeight));
    EXPECT_THAT(viewer->StatusBar1->currentMessage().toStdString(), ::testing::StartsWith(" Selected Tag: "));

    // A later load draws from its first frame.
    load(views({"gamma", "delta"}));
    frame();
    // After one frame, the status already names one of the new tags.
    EXPECT_EQ(viewer->getLastUpdateTime(), now);
    EXPECT_THAT(viewer->StatusBar1->currentMessage().toStdString(),
                ::testing::AnyOf(" Selected Tag: GAMMA", " Selected Tag: DELTA"));
}

// The frame is drawn straight at the display's size (939 x 393 here), the workspace's layout
// mapped onto it: the marker at the mapped center, each tag's rectangle the one it takes on a
// 1600 x 1600 workspace, scaled, the front one red and boxed.
TEST_F(ViewerTest, DrawsTheFrontTagRedBoxedOverTheMarkerAndNamesIt)
{
    load(views({"robotics", "garden"}));
    // The front tag 36.9 degrees from the viewer, right of the center; the other behind, left.
    place({{0.6L, 0.0L, -0.8L}, {-0.6L, 0.0L, 0.8L}});
    frame();
    frame();

    const QImage& picture = viewer->getPreRenderBitmap();
    ASSERT_EQ(picture.size(), QSize(kDisplayWidth, kDisplayHeight));
    // The 20 x 20 workspace marker at 790, 790 maps like scaling by 939/1600 and 393/1600 with
    // truncation. Left is 463 and the right edge is 475 (810 * 939 / 1600 = 475.4); top is 194 and
    // the bottom edge is 198 (810 * 393 / 1600 = 198.9). That gives 12 by 4.
    const QRect marker = viewer->toPicture(QRect(790, 790, 20, 20));
    EXPECT_EQ(marker, QRect(463, 194, 12, 4));
    EXPECT_EQ(picture.pixel(marker.center()), kMarker);
    // The pixels just outside the marker's corners are white, so it is drawn no larger than its
    // mapped rectangle.
    EXPECT_EQ(picture.pixel(marker.left() - 1, marker.top() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(marker.right() + 1, marker.bottom() + 1), qRgb(255, 255, 255));

    const QRect front = element(0).getLastBlendRect();
    const QRect back = element(1).getLastBlendRect();
    // The front tag's positive x lands right of the marker, and the back tag's negative x lands
    // left of it.
    EXPECT_GT(front.center().x(), marker.center().x());
    EXPECT_LT(back.center().x(), marker.center().x());
    EXPECT_GT(countPixels(picture, front, isReddish), 20);
    EXPECT_EQ(countPixels(picture, front, isBluish), 0);
    EXPECT_GT(countPixels(picture, back, isBluish), 5);
    // The red is only how it is drawn: the element's colour is still blue.
    EXPECT_EQ(element(0).getFontColor(), clBlue);
    for (const std::size_t i : {0U, 1U}) {
        SCOPED_TRACE(i);
        TTagCloudElement_text& tag = element(i);
        const QRect shown = tag.getLastBlendRect();
        const TCanvasScale scale = tag.getCanvasScale();
        // Each tag is redrawn on a full-size workspace with the scale reset. Its rectangle is then
        // the size of its drawn area, and mapping it back through toPicture must give the
        // rectangle it took on the display. The saved scale is put back after each.
        QImage workspace(1600, 1600, QImage::Format_ARGB32_Premultiplied);
        tag.setCanvasScale({});
        tag.redrawLast(workspace);
        EXPECT_EQ(tag.getLastBlendRect().size(), QSize(tag.getDrawnArea().Width, tag.getDrawnArea().Height));
        EXPECT_EQ(viewer->toPicture(tag.getLastBlendRect()), shown);
        tag.setCanvasScale(scale);
    }

    // The box goes round the front tag with its margin on the left and top (its dots are
    // tested with every display size).
    const QRect box = viewer->getHighlightBox();
    ASSERT_FALSE(box.isEmpty());
    // The viewer's box is the one the front element computes for a 1600 workspace with the sphere
    // centred at 800, 800.
    EXPECT_EQ(
        box,
        element(0).getHighlightBox(QSize(1600, 1600), {800, 800, viewer->getSphereWidth(), viewer->getSphereWidth()}));
    EXPECT_LT(viewer->toPicture(box).left(), front.left());
    EXPECT_TRUE(viewer->toPicture(box).contains(front.center()));

    EXPECT_EQ(viewer->StatusBar1->currentMessage(), " Selected Tag: ROBOTICS");
    EXPECT_EQ(viewer->imgDisplay->accessibleDescription(), "robotics");
    EXPECT_EQ(viewer->getTagThatIsClosest(), &element(0));
    // The display shows exactly the bitmap that was composed.
    EXPECT_EQ(viewer->imgDisplay->picture(), viewer->getPreRenderBitmap());
    EXPECT_GT(countPixels(viewer->imgDisplay->picture(), viewer->imgDisplay->picture().rect(), isReddish), 10);

    // 53 degrees away: named and returned, not boxed.
    place({{0.8L, 0.0L, -0.6L}, {-0.8L, 0.0L, 0.6L}});
    // At about 53 degrees the front tag is past the angle that earns a box, but it is still the
    // closest and is still named.
    frame();
    EXPECT_TRUE(viewer->getHighlightBox().isEmpty());
    EXPECT_EQ(viewer->StatusBar1->currentMessage(), " Selected Tag: ROBOTICS");
    EXPECT_EQ(viewer->getTagThatIsClosest(), &element(0));
}

// The dotted box is drawn after the workspace has been shrunk to the display, where the box's
// one-pixel lines would fall between the rows and columns the shrinking keeps: each of its four
// edges shows as a dotted line (about every other pixel dark over the white margin), within a
// pixel of where the workspace's box lands on the display.
TEST_F(ViewerTest, TheFrontTagsBoxIsDottedOnTheDisplayAtEverySize)
{
    // The sizes include narrow, short and wide displays, and one larger than the workspace in both
    // directions.
    for (const QSize size :
         {QSize(kDisplayWidth, kDisplayHeight), QSize(640, 480), QSize(300, 220), QSize(900, 250), QSize(1800, 1650)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        setDisplaySize(size.width(), size.height());
        load(views({"robotics", "garden"}));
        place({{0.6L, 0.0L, -0.8L}, {-0.6L, 0.0L, 0.8L}});
        frame();
        frame();

        // Where the element boxes itself on a workspace.
        QImage scratch(1600, 1600, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::white);
        // Drawing on a white scratch workspace records the rectangle the element boxes, in
        // workspace pixels.
        element(0).DrawHighlightBox(scratch, {800, 800, viewer->getSphereWidth(), viewer->getSphereWidth()});
        const QRect box = element(0).getLastHighlightRect();
        ASSERT_FALSE(box.isEmpty());
        // Maps a workspace coordinate onto the display by truncating division: at 939 wide, 800
        // goes to 800 * 939 / 1600 = 469.
        const auto x = [&](int v) { return v * size.width() / 1600; };
        const auto y = [&](int v) { return v * size.height() / 1600; };
        const int left = x(box.left());
        // The right and bottom edges map the position one past the box and then step back a pixel,
        // so the mapped edge covers every display pixel the box reaches.
        const int right = x(box.right() + 1) - 1;
        const int top = y(box.top());
        const int bottom = y(box.bottom() + 1) - 1;

        const QImage& picture = viewer->imgDisplay->picture();
        // Tries the line one pixel either side of where it should lie and keeps the best count. A
        // line counts as dotted when at least two fifths of its length is dark, for example 40 of
        // a 100-pixel edge.
        const auto dotted = [&](auto line, int length) {
            int best = 0;
            for (int off = -1; off <= 1; ++off)
                best = std::max(best, line(off));
            return best >= length * 2 / 5;
        };
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        EXPECT_TRUE(dotted(
            [&](int d) {
                return darkPixelsOnLine(picture, {left, top + d}, {right, top + d});
            },
            width))
            << "top";
        EXPECT_TRUE(dotted(
            [&](int d) {
                return darkPixelsOnLine(picture, {left, bottom + d}, {right, bottom + d});
            },
            width))
            << "bottom";
        EXPECT_TRUE(dotted(
            [&](int d) {
                return darkPixelsOnLine(picture, {left + d, top}, {left + d, bottom});
            },
            height))
            << "left";
        EXPECT_TRUE(dotted(
            [&](int d) {
                return darkPixelsOnLine(picture, {right + d, top}, {right + d, bottom});
            },
            height))
            << "right";
    }
}

// A new display size shows the whole sphere at once, centred and scaled to it, with every tag
// where it was: no frame is needed (here the sphere is frozen, so none comes).
TEST_F(ViewerTest, AResizedDisplayShowsTheWholeSphereAtOnceAsItStood)
{
    load(views({"robotics", "garden"}));
    place({{0.6L, 0.0L, -0.8L}, {-0.6L, 0.0L, 0.8L}});
    frame();
    frame();
    // A left press freezes the sphere, so nothing turns while the sizes change.
    viewer->imgDisplayMouseDown(Qt::LeftButton, Qt::NoModifier, 0, 0);
    ASSERT_TRUE(viewer->getIsFrozen());
    const CVX_Vec3D front = element(0).getCurrentLoc3D();
    const CVX_Vec3D back = element(1).getCurrentLoc3D();
    const std::int32_t sphereWidth = viewer->getSphereWidth();

    for (const QSize size : {QSize(600, 300), QSize(300, 450), QSize(kDisplayWidth, kDisplayHeight)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        setDisplaySize(size.width(), size.height());
        const QImage& picture = viewer->imgDisplay->picture();
        ASSERT_EQ(picture.size(), size);
        // The marker sits at the display's center pixel at every size, for example 300, 150 for
        // 600 x 300.
        EXPECT_EQ(picture.pixel(size.width() / 2, size.height() / 2), kMarker);
        EXPECT_GT(countPixels(picture, picture.rect(), isReddish), 10);
        EXPECT_EQ(picture, viewer->getPreRenderBitmap());
        // Grabbing the widget shows the screen has the new picture, not only the stored one.
        const QImage shown = viewer->imgDisplay->grab().toImage();
        EXPECT_EQ(shown.pixel(size.width() / 2, size.height() / 2), kMarker);
        EXPECT_EQ(element(0).getCurrentLoc3D(), front);
        EXPECT_EQ(element(1).getCurrentLoc3D(), back);
        // The sphere width belongs to the workspace and does not change with the display.
        EXPECT_EQ(viewer->getSphereWidth(), sphereWidth);
        EXPECT_EQ(viewer->getTagThatIsClosest(), &element(0));
    }
}

TEST_F(ViewerTest, EachFrameTurnsEveryElementTwiceByTheElapsedAngle)
{
    load(views({"alpha", "beta"}));
    // Tag 0 is straight in front and tag 1 straight behind.
    place({{0.0L, 0.0L, -1.0L}, {0.0L, 0.0L, 1.0L}});
    viewer->setAngularVelocityRightToLeft(10);
    // The first frame only records the time. The second turns by 50 ms.
    frame();
    frame();
    const CVX_Vec3D p = element(0).getCurrentLoc3D();
    // One 50 ms frame at velocity 10 turns tag 0 by 6 degrees around the y axis, which is the
    // frame's angle applied twice. So x = -sin 6° and z = -cos 6°.
    const double radians = 6.0 * M_PI / 180.0;
    EXPECT_NEAR(static_cast<double>(p.X), -std::sin(radians), 1e-12);
    EXPECT_NEAR(static_cast<double>(p.Z), -std::cos(radians), 1e-12);

    // Both velocities 0: nothing moves, yet every frame reports the tag.
    viewer->stopSphere();
    // The status is cleared first, so the still frame must write it again.
    viewer->StatusBar1->clearMessage();
    frame();
    EXPECT_EQ(element(0).getCurrentLoc3D(), p);
    EXPECT_EQ(viewer->StatusBar1->currentMessage(), " Selected Tag: ALPHA");
}

// A cloud at rest or out of sight composes nothing, yet a hidden one turns and names its front
// tag as a drawn one would, so that it comes back where it would be.
TEST_F(ViewerTest, OnlyAPictureThatIsSeenAndChangesIsComposed)
{
    // The two ways the viewer leaves sight: hidden, as behind another tab, or minimised.
    const std::vector<std::pair<const char*, std::function<void(QWidget&)>>> hidings{
        {"another tab", [](QWidget& w) { w.hide(); }},
        {"minimised", [](QWidget& w) { w.showMinimized(); }},
    };
    for (const auto& [name, hide] : hidings) {
        SCOPED_TRACE(name);
        load(views({"alpha", "beta"}));
        place({{0.0L, 0.0L, -1.0L}, {0.0L, 0.0L, 1.0L}});
        frame();
        frame();
        // After two frames, a third with nothing moving must compose nothing.
        const std::uint64_t composed = viewer->getComposedFrames();
        frame();
        EXPECT_EQ(viewer->getComposedFrames(), composed) << "at rest";

        // Hidden, the cloud still turns and names its front tag, but composes nothing.
        hide(*viewer);
        viewer->setAngularVelocityRightToLeft(10);
        viewer->StatusBar1->clearMessage();
        frame();
        EXPECT_EQ(viewer->getComposedFrames(), composed) << "hidden";
        const CVX_Vec3D p = element(0).getCurrentLoc3D();
        const double radians = 6.0 * M_PI / 180.0;
        EXPECT_NEAR(static_cast<double>(p.X), -std::sin(radians), 1e-12);
        EXPECT_NEAR(static_cast<double>(p.Z), -std::cos(radians), 1e-12);
        EXPECT_EQ(viewer->StatusBar1->currentMessage(), " Selected Tag: ALPHA");

        // Shown again with the sphere stopped: exactly one frame composes, because the stored
        // picture is out of date.
        viewer->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->stopSphere();
        frame();
        EXPECT_EQ(viewer->getComposedFrames(), composed + 1) << "shown again";
        EXPECT_EQ(viewer->imgDisplay->picture(), viewer->getPreRenderBitmap());
    }
}

// A cloud that stands still or is out of sight ticks once a second. Steering and showing it bring
// the frame tick back at once; a still sphere owes no turn for the slow ticks' time, while a
// hidden one that turned is turned by all of it.
TEST_F(ViewerTest, AStillOrHiddenCloudTicksOnceASecond)
{
    const QTimer& timer = *viewer->timUpdateTagCloudViewer;
    // A tick as the timer fires it, with the posted refresh flushed.
    const auto tick = [this](double milliseconds) {
        advance(milliseconds);
        viewer->timUpdateTagCloudViewerTimer();
        QCoreApplication::sendPostedEvents(viewer.get());
    };
    // How many degrees tag 0 has turned since from.
    const auto turnedBy = [this](const CVX_Vec3D& from) {
        return static_cast<double>(vectorAngleBetween_degrees(from, element(0).getCurrentLoc3D()));
    };
    load(views({"alpha", "beta"}));
    place({{0.0L, 0.0L, -1.0L}, {0.0L, 0.0L, 1.0L}});
    ASSERT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 50);
    tick(50);
    // Nothing moved on the first tick, so the timer slows to once a second.
    EXPECT_EQ(timer.interval(), 1000) << "still";

    tick(1000);
    // A slow tick and then 600 ms with no tick before the key: 1.6 s that a still sphere does not
    // owe.
    advance(600);
    viewer->imgDisplayKeyDown(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(timer.interval(), 50) << "steered";
    CVX_Vec3D from = element(0).getCurrentLoc3D();
    tick(50);
    const long double velocity = viewer->getAngularVelocityX();
    // The turn is only the one 50 ms frame's angle applied twice, not the 1.6 s before the key.
    EXPECT_NEAR(turnedBy(from), 2.0 * std::fabs(static_cast<double>(calcDeltaTheta(50, velocity))), 1e-9);

    viewer->hide();
    tick(50);
    EXPECT_EQ(timer.interval(), 1000) << "hidden";
    from = element(0).getCurrentLoc3D();
    tick(1000);
    // Hidden but turning: the 1000 ms tick turns by the whole second's angle, applied twice.
    EXPECT_NEAR(turnedBy(from), 2.0 * std::fabs(static_cast<double>(calcDeltaTheta(1000, velocity))), 1e-9);
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    EXPECT_EQ(timer.interval(), 50) << "shown again";
}

TEST_F(ViewerTest, TiesGoToTheLowestIndexAndDepthOrdersTheSort)
{
    load(views({"a", "b", "c"}));
    // a on the x axis and b on the y axis are both 90 degrees from the viewer's direction; c on +z
    // is 180 degrees away.
    place({{1.0L, 0.0L, 0.0L}, {0.0L, 1.0L, 0.0L}, {0.0L, 0.0L, 1.0L}});
    long double angle = 0.0L;
    // The tie between a and b goes to the lower index, 0, and the angle comes back as 90.
    EXPECT_EQ(viewer->indexOfFrontMostVector(angle), 0);
    EXPECT_NEAR(static_cast<double>(angle), 90.0, 1e-9);
    const auto* a = viewer->getTagCloudElements()[0].get();
    const auto* c = viewer->getTagCloudElements()[2].get();
    // c has the larger z, so it compares first. Equal elements give 0.
    EXPECT_EQ(TframeTagCloudViewer::compareByZOrder(c, a), -1);
    EXPECT_EQ(TframeTagCloudViewer::compareByZOrder(a, c), 1);
    EXPECT_EQ(TframeTagCloudViewer::compareByZOrder(a, a), 0);
    frame();
    frame();
    // After frames, the sort list starts with c, the element farthest from the viewer.
    EXPECT_EQ(viewer->getSortList().front(), c);
}

TEST_F(ViewerTest, AClockThatWentBackIsReportedOnceAndAGoodFrameClearsThat)
{
    load(views({"alpha", "beta"}));
    // The pointer at the display center gives zero velocity, so the ticks below do not steer.
    pointAt(kDisplayWidth / 2, kDisplayHeight / 2);
    frame();
    frame();
    const TDateTime last = viewer->getLastUpdateTime();
    const std::string message = "(diffMilliseconds) The past date is greater than the current date (NOW).";
    // One hour (1/24 day) before the last update.
    now = last - 1.0 / 24;
    // The first backward tick raises, leaves the updating flag clear and keeps the last time.
    EXPECT_EQ(raisedMessage([&] { viewer->timUpdateTagCloudViewerTimer(); }), message);
    EXPECT_FALSE(viewer->getIsUpdating());
    EXPECT_EQ(viewer->getLastUpdateTime(), last);
    // Later backward ticks stay silent: the fault is reported only once.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(raisedMessage([&] { viewer->timUpdateTagCloudViewerTimer(); }), "");

    // A good tick 100 ms on clears that state and moves the last update to last + 100 ms. Setting
    // now back to last is then 100 ms behind, and it raises again.
    now = last + 100.0 / kMillisecondsPerDay;
    EXPECT_EQ(raisedMessage([&] { viewer->timUpdateTagCloudViewerTimer(); }), "");
    now = last;
    EXPECT_EQ(raisedMessage([&] { viewer->timUpdateTagCloudViewerTimer(); }), message);
}

TEST_F(ViewerTest, ARefreshDuringAFrameIsDroppedWithItsDebugLine)
{
    load(views({"alpha", "beta"}));
    frame();
    frame();
    // The handler must be a plain function pointer, so a lambda without captures reaches the list
    // through static storage. The list is cleared because it outlives one run.
    static std::vector<std::string> lines;
    lines.clear();
    // Turns on debug output for this category. The rule is reset once the frame is done.
    QLoggingCategory::setFilterRules(QStringLiteral("brindle.tagcloud.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { lines.push_back(text.toStdString()); });
    const QImage before = viewer->imgDisplay->picture();
    viewer->setAngularVelocityRightToLeft(10);
    // WMRefresh is called from the clock read inside updateTagCloud, so it arrives while a frame
    // is being built.
    onClock = [this] { viewer->WMRefresh(); };
    advance(50);
    viewer->updateTagCloud();
    onClock = nullptr;
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_THAT(lines,
                ::testing::Contains(::testing::HasSubstr(
                    "(TframeTagCloudViewer.repaintSphere) sphere update already in progress. Exiting.")));
    // The dropped refresh left the display as it was. The frame's own posted refresh then shows
    // the new bitmap.
    EXPECT_EQ(viewer->imgDisplay->picture(), before);
    QCoreApplication::sendPostedEvents(viewer.get());
    EXPECT_EQ(viewer->imgDisplay->picture(), viewer->getPreRenderBitmap());
}

TEST_F(ViewerTest, ALoadDuringAFrameGivesAPictureOfTheNewCloud)
{
    load(views({"alpha", "beta"}));
    frame();
    bool loaded = false;
    // Loads once from inside the frame's clock read. The flag keeps later reads in the same frame
    // from loading again.
    onClock = [&] {
        if (!loaded) {
            loaded = true;
            viewer->loadTagCloudViewer(views({"gamma", "delta", "epsilon"}), 965, 400);
        }
    };
    frame();
    onClock = nullptr;
    ASSERT_EQ(viewer->getTagCloudElements().size(), 3u);
    // The frame that was running ends with a picture of the new tags.
    EXPECT_THAT(viewer->StatusBar1->currentMessage().toStdString(),
                ::testing::AnyOf(" Selected Tag: GAMMA", " Selected Tag: DELTA", " Selected Tag: EPSILON"));
}

TEST_F(ViewerTest, AResizeToOnePixelAndBackWhileAnimating)
{
    load(manyViews(10));
    viewer->setAngularVelocityRightToLeft(10);
    frame();
    frame();
    viewer->resize(1, 1);
    // setFixedSize pins both limits, so the layout cannot enlarge the display. The limits are
    // lifted below before the display is sized back.
    viewer->imgDisplay->setFixedSize(1, 1);
    QCoreApplication::processEvents();
    frame();
    frame();
    // Frames at 1 x 1 compose a 1 x 1 bitmap without failing.
    EXPECT_EQ(viewer->getPreRenderBitmap().size(), QSize(1, 1));
    viewer->imgDisplay->setMinimumSize(0, 0);
    viewer->imgDisplay->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    viewer->resize(1000, 500);
    QCoreApplication::processEvents();
    setDisplaySize(kDisplayWidth, kDisplayHeight);
    frame();
    EXPECT_EQ(viewer->getPreRenderBitmap().size(), QSize(kDisplayWidth, kDisplayHeight));
    // Back at full size, one frame fills the display again.
    EXPECT_EQ(viewer->imgDisplay->picture(), viewer->getPreRenderBitmap());
}

// Each frame clears only what the frames since the last clear drew: so everything else must
// still be white, frame after frame, whatever the tags do. Then the cleared workspace is the
// one a full clear gives. (That an element rendering only what it blends blends the same is
// tested with the elements.)
TEST_F(ViewerTest, EveryPixelAFrameDrawsIsInTheRegionTheNextFrameClears)
{
    load(manyViews(50));
    // Four velocity pairs, each held for six frames: i / 6 picks pair 0 for frames 0 to 5, pair 1
    // for frames 6 to 11, and so on.
    const std::vector<std::pair<long double, long double>> velocities{{10, 0}, {-10, 7}, {0, -9}, {6, 6}};
    // Uses the picture's own format, so the comparison turns only on pixels.
    QImage white(kDisplayWidth, kDisplayHeight, TCloudCompositor::kPictureFormat);
    white.fill(Qt::white);
    frame();
    for (int i = 0; i < 24; ++i) {
        viewer->setAngularVelocityBidirectionalX(velocities[static_cast<std::size_t>(i / 6)].first);
        viewer->setAngularVelocityBidirectionalY(velocities[static_cast<std::size_t>(i / 6)].second);
        // 50 + i ms makes each frame's elapsed time, and so its angle, differ from the last.
        frame(50 + i);
        QImage outside = viewer->getPreRenderBitmap();
        QPainter painter(&outside);
        // Whitening every rectangle the viewer reports as drawn must leave a wholly white image.
        // Any pixel drawn outside that region would survive and fail the comparison.
        for (const QRect& rect : viewer->getDrawnRegion())
            painter.fillRect(rect, Qt::white);
        painter.end();
        ASSERT_EQ(outside, white) << "frame " << i;
    }
    // A frame that fails part way leaves the next one to clear everything.
    EXPECT_FALSE(raisedMessage([&] {
                     // The clock throws inside the frame; all that is checked here is that some
                     // message is raised.
                     viewer->setAngularVelocityBidirectionalX(10);
                     onClock = [this] { throw EBrindleError("clock stopped"); };
                     frame();
                 }).empty());
    // Cleared so no later clock read throws.
    onClock = nullptr;
}

// A frame clears only what the last drew and each tag renders only what it blends; the picture
// is the one the same frame composed anew on a whitened picture gives (a resize makes one), box
// included.
TEST_F(ViewerTest, AFrameComposedInPartsShowsWhatTheWholeFrameComposedAgainShows)
{
    load(manyViews(50));
    const std::vector<std::pair<long double, long double>> velocities{{10, 0}, {-10, 7}, {0, 0}, {6, -6}};
    frame();
    for (int i = 0; i < 16; ++i) {
        viewer->setAngularVelocityBidirectionalX(velocities[static_cast<std::size_t>(i / 4)].first);
        viewer->setAngularVelocityBidirectionalY(velocities[static_cast<std::size_t>(i / 4)].second);
        // The picture built by clearing only the last frame's region and rendering only what each
        // tag blends.
        frame(50 + i);
        const QImage inParts = viewer->imgDisplay->picture();
        // Resizing one pixel and back makes the viewer compose the same frame anew on a whitened
        // picture, and the two must match pixel for pixel.
        setDisplaySize(kDisplayWidth + 1, kDisplayHeight);
        setDisplaySize(kDisplayWidth, kDisplayHeight);
        ASSERT_EQ(inParts, viewer->imgDisplay->picture()) << "frame " << i;
    }
    // The box is part of the compared frames.
    EXPECT_FALSE(viewer->getHighlightBox().isEmpty());
}

// The refresh repaints only what changed since the picture the screen shows, and hands the
// picture on without copying it: what the window's backing store holds is each frame's picture,
// while a picture held from an earlier frame keeps its pixels.
TEST_F(ViewerTest, TheScreenShowsEveryFrameWholeAndAHeldPictureStaysAsItWas)
{
    viewer->imgDisplay->clearFocus();
    const auto shown = [this] {
        // On a raster backing store the paint device is a QImage. Otherwise dynamic_cast gives
        // null, and the empty image then fails the comparison.
        const auto* screen = dynamic_cast<const QImage*>(viewer->backingStore()->paintDevice());
        return screen
            ? screen->copy(QRect(viewer->imgDisplay->mapTo(viewer.get(), QPoint(0, 0)), viewer->imgDisplay->size()))
            : QImage();
    };
    load(manyViews(50));
    frame();
    const std::vector<std::pair<long double, long double>> velocities{{10, 0}, {-10, 7}, {0, 0}, {6, -6}};
    QImage held;
    QImage heldPixels;
    for (int i = 0; i < 16; ++i) {
        viewer->setAngularVelocityBidirectionalX(velocities[static_cast<std::size_t>(i / 4)].first);
        viewer->setAngularVelocityBidirectionalY(velocities[static_cast<std::size_t>(i / 4)].second);
        if (i == 9)
            load(manyViews(30)); // another cloud, drawn where the last one was
        frame(50 + i);
        const QImage& picture = viewer->imgDisplay->picture();
        // Converted to the picture's format so only pixels are compared.
        ASSERT_EQ(shown().convertToFormat(picture.format()), picture) << "frame " << i;
        if (i == 2) {
            // held shares the picture's data through QImage's implicit sharing, while heldPixels
            // is a deep copy. They still match at the end, so later frames did not write into the
            // held buffer.
            held = picture;
            heldPixels = picture.copy();
        }
    }
    EXPECT_EQ(held, heldPixels);
}

// A reload (live results) swaps the tags of a turning cloud: the display holds a picture at every
// moment, never a white one, until the new tags' first frame replaces it; the velocities and the
// freeze stay; the best tag is at the front. Any number of tags, as a search shows them.
TEST_F(ViewerTest, AReloadKeepsTheTurningAndThePictureUntilTheNewTagsFirstFrame)
{
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen);
        load(manyViews(40));
        viewer->setAngularVelocityBidirectionalX(6);
        viewer->setAngularVelocityBidirectionalY(-3);
        frame();
        frame();
        if (frozen)
            viewer->imgDisplayKeyDown(Qt::Key_Space, {});
        const long double vx = viewer->getAngularVelocityX();
        const long double vy = viewer->getAngularVelocityY();
        // A deep copy, since the display's picture is replaced when the new frame comes.
        const QImage before = viewer->imgDisplay->picture().copy();
        ASSERT_FALSE(isWhite(before));

        TDynamicTagViewArray reloaded = manyViews(30);
        for (TTagView& view : reloaded)
            view.tagText = "new " + view.tagText;
        // The reload changes nothing on screen until its posted refresh runs.
        viewer->reloadTagViews(reloaded, viewer->width(), viewer->height());
        EXPECT_EQ(viewer->imgDisplay->picture(), before);
        QCoreApplication::sendPostedEvents(viewer.get());
        const QImage after = viewer->imgDisplay->picture();
        EXPECT_FALSE(isWhite(after));
        EXPECT_NE(after, before);
        EXPECT_EQ(viewer->getTagCloudElements().size(), 30u);
        // The first of the new tags is brought to the front.
        EXPECT_EQ(viewer->getTagThatIsClosest()->getTagText(), reloaded[0].tagText);
        EXPECT_EQ(viewer->getAngularVelocityX(), vx);
        EXPECT_EQ(viewer->getAngularVelocityY(), vy);
        EXPECT_EQ(viewer->getIsFrozen(), frozen);

        // One tag, then none. None leaves no closest tag and a white display.
        viewer->reloadTagViews({reloaded[1]}, viewer->width(), viewer->height());
        EXPECT_EQ(viewer->getTagThatIsClosest()->getTagText(), reloaded[1].tagText);
        viewer->reloadTagViews({}, viewer->width(), viewer->height());
        EXPECT_EQ(viewer->getTagThatIsClosest(), nullptr);
        EXPECT_TRUE(isWhite(viewer->imgDisplay->picture()));
        if (frozen)
            viewer->imgDisplayKeyDown(Qt::Key_Space, {});
    }
}

// The whole frame as the user sees it, with a loaded sphere. Saved as a PNG when
// BRINDLE_SCREENSHOT names a file (docs/tag-cloud-viewer.png is made this way).
TEST_F(ViewerTest, TheFrameShowsTheSphereOnItsDisplay)
{
    TDynamicTagViewArray tagViews = manyViews(50);
    for (std::size_t i = 0; i < 10; ++i)
        tagViews[i].fontName = "Verdana";
    for (std::size_t i = 10; i < tagViews.size(); ++i)
        tagViews[i].fontColor = clBlack;
    load(tagViews);
    viewer->setAngularVelocityBidirectionalX(4);
    // Four frames, since the first only records the time.
    for (int i = 0; i < 4; ++i)
        frame();
    const QImage grab = viewer->grab().toImage();
    const QRect display(viewer->imgDisplay->mapTo(viewer.get(), QPoint(0, 0)), viewer->imgDisplay->size());
    // Both the front tag's red and the blue tags must show inside the display.
    EXPECT_GT(countPixels(grab, display, isReddish), 20);
    EXPECT_GT(countPixels(grab, display, isBluish), 20);
    // Set the variable to a file path to save the grab there.
    if (const QString path = qEnvironmentVariable("BRINDLE_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(grab.save(path, "PNG"));
    }
}

// ---- Mouse control ----

TEST_F(ViewerTest, VelocitySettersAndTheirMessages)
{
    const std::string prefix = "(TframeTagCloudViewer.";
    const std::string suffix = ") The angular velocity is negative.";
    EXPECT_EQ(raisedMessage([&] { viewer->setAngularVelocityLeftToRight(-1); }),
              prefix + "setAngularVelocityLeftToRight" + suffix);
    EXPECT_EQ(raisedMessage([&] { viewer->setAngularVelocityRightToLeft(-1); }),
              prefix + "setAngularVelocityRightToLeft" + suffix);
    EXPECT_EQ(raisedMessage([&] { viewer->setAngularVelocityDownToUp(-1); }),
              prefix + "setAngularVelocityDownToUp" + suffix);
    EXPECT_EQ(raisedMessage([&] { viewer->setAngularVelocityUpToDown(-1); }),
              prefix + "setAngularVelocityUpToDown" + suffix);

    // Left to right gives a negative x velocity. The bidirectional x setter flips the sign it is
    // given, so -3 becomes 3.
    viewer->setAngularVelocityLeftToRight(4);
    EXPECT_EQ(viewer->getAngularVelocityX(), -4.0L);
    viewer->setAngularVelocityBidirectionalX(-3);
    EXPECT_EQ(viewer->getAngularVelocityX(), 3.0L);
    // Up to down gives a negative y velocity. The bidirectional y setter keeps the sign.
    viewer->setAngularVelocityUpToDown(2);
    EXPECT_EQ(viewer->getAngularVelocityY(), -2.0L);
    viewer->setAngularVelocityBidirectionalY(-3);
    EXPECT_EQ(viewer->getAngularVelocityY(), -3.0L);
}

TEST_F(ViewerTest, ThePointerSteersByItsOffsetFromTheCenter)
{
    struct Case
    {
        QPoint pointer;
        long double velocityX;
        long double velocityY;
    };
    // The center is 469, 196 on a 939 x 393 display.
    const int cx = kDisplayWidth / 2;
    const int cy = kDisplayHeight / 2;
    // Offsets from the center: 469 left gives -10, the largest; 469 right and 196 up give 10, 10,
    // so up is positive y. 30 left gives -6, while 29 in each direction is inside the dead zone
    // and gives 0. 60 right and 100 down give 7 and -9.
    const std::vector<Case> cases{
        {{0, 196}, -10, 0},         {{938, 0}, 10, 10}, {{cx - 30, cy}, -6, 0},
        {{cx - 29, cy - 29}, 0, 0}, {{cx, cy}, 0, 0},   {{cx + 60, cy + 100}, 7, -9},
    };
    for (const Case& c : cases) {
        pointAt(c.pointer.x(), c.pointer.y());
        EXPECT_EQ(viewer->getAngularVelocityX(), c.velocityX) << c.pointer.x() << "," << c.pointer.y();
        EXPECT_EQ(viewer->getAngularVelocityY(), c.velocityY) << c.pointer.x() << "," << c.pointer.y();
    }

    // A move reported while the pointer is elsewhere steers nothing.
    QCursor::setPos(5000, 5000);
    viewer->imgDisplayMouseMove(Qt::NoModifier, 0, 0);
    // x stays at 7 from the last case.
    EXPECT_EQ(viewer->getAngularVelocityX(), 7.0L);
    // Through the real event path.
    QCursor::setPos(viewer->imgDisplay->mapToGlobal(QPoint(0, 196)));
    // QTest::mouseMove goes through the widget's event handler to the same steering.
    QTest::mouseMove(viewer->imgDisplay, QPoint(0, 196));
    EXPECT_EQ(viewer->getAngularVelocityX(), -10.0L);
}

TEST_F(ViewerTest, LeavingTheDisplayOrShowingTheFakeCursorStopsTheSphere)
{
    load(views({"alpha", "beta"}));
    pointAt(0, 0);
    // A tick with the pointer over the display keeps the steering.
    viewer->timUpdateTagCloudViewerTimer();
    EXPECT_EQ(viewer->getAngularVelocityX(), -10.0L);
    QCursor::setPos(5000, 5000);
    // A tick with the pointer off the display stops the sphere.
    viewer->timUpdateTagCloudViewerTimer();
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);

    // With the fake cursor shown, a move stops the sphere and the tick no longer does.
    pointAt(0, 0);
    // With the fake cursor shown, the tick below leaves -10 even with the pointer away.
    viewer->setIsFakeCursorShowing(true);
    QCursor::setPos(5000, 5000);
    viewer->timUpdateTagCloudViewerTimer();
    EXPECT_EQ(viewer->getAngularVelocityX(), -10.0L);
    pointAt(0, 0);
    // A move now stops the sphere instead of steering it.
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
}

// The pointer as the window system reports it, with the display's own enter, move and leave
// events. The place on the screen is set too where the platform keeps it; on Wayland it does not
// (a client learns the pointer's place only over its own surfaces), and the viewer must steer
// from the display's events alone: tests/window/WindowOnWaylandTest.sh runs this there.
TEST_F(ViewerTest, ThePointersOwnEventsSteerAndLeavingTheDisplayStops)
{
    load(views({"alpha", "beta"}));
    QWindow* window = viewer->window()->windowHandle();
    // Sets the screen position and sends a move to the top-level window at the mapped point, so Qt
    // delivers it to whichever widget lies under it.
    const auto moveTo = [&](QPoint inDisplay) {
        const QPoint onScreen = viewer->imgDisplay->mapToGlobal(inDisplay);
        QCursor::setPos(onScreen);
        QTest::mouseMove(window, viewer->window()->mapFromGlobal(onScreen));
    };
    struct Case
    {
        QPoint pointer;
        long double velocityX;
        long double velocityY;
    };
    const Case cases[] = {{{0, 196}, -10, 0}, {{938, 0}, 10, 10}, {{kDisplayWidth / 2, kDisplayHeight / 2}, 0, 0}};
    for (const Case& c : cases) {
        moveTo(c.pointer);
        EXPECT_EQ(viewer->getAngularVelocityX(), c.velocityX) << c.pointer.x() << "," << c.pointer.y();
        EXPECT_EQ(viewer->getAngularVelocityY(), c.velocityY) << c.pointer.x() << "," << c.pointer.y();
    }
    moveTo({0, 196});
    viewer->timUpdateTagCloudViewerTimer();
    EXPECT_EQ(viewer->getAngularVelocityX(), -10.0L);
    // Onto the panel below the display, still in the window.
    moveTo({10, kDisplayHeight + 8});
    viewer->timUpdateTagCloudViewerTimer();
    // Over the panel, a tick stops both axes, as if the pointer had left the display.
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    EXPECT_EQ(viewer->getAngularVelocityY(), 0.0L);
    // Out of the window straight from the display: the window system says only that the pointer
    // left (on Wayland no later move tells where it went).
    moveTo({kDisplayWidth - 1, 0});
    EXPECT_EQ(viewer->getAngularVelocityX(), 10.0L);
    QCursor::setPos(5000, 5000);
    // A bare Leave event on the window, as the window system sends when the pointer exits.
    QEvent left(QEvent::Leave);
    QCoreApplication::sendEvent(window, &left);
    viewer->timUpdateTagCloudViewerTimer();
    // The tick after the window's leave stops the sphere, even though the last move was over the
    // display.
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
}

TEST_F(ViewerTest, ALeftClickFreezesAndUnfreezesOtherButtonsDoNothing)
{
    load(views({"alpha", "beta"}));
    frame();
    frame();
    pointAt(0, 0);
    // A right click does not freeze.
    QTest::mouseClick(viewer->imgDisplay, Qt::RightButton, Qt::NoModifier, QPoint(0, 0));
    EXPECT_FALSE(viewer->getIsFrozen());

    // A left click freezes, stops the sphere and turns the motion light off.
    QTest::mouseClick(viewer->imgDisplay, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    EXPECT_TRUE(viewer->getIsFrozen());
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    EXPECT_FALSE(viewer->ledMotion->Enabled());
    EXPECT_FALSE(viewer->ledMotion->Blink());
    // Frozen: moves are ignored, ticks draw nothing and keep the time.
    pointAt(0, 0);
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    const TDateTime last = viewer->getLastUpdateTime();
    advance(50);
    viewer->timUpdateTagCloudViewerTimer();
    // A frozen tick does not even update the last time.
    EXPECT_EQ(viewer->getLastUpdateTime(), last);

    // Unfreezing brings back the light, but the velocity stays 0 until the pointer or keys steer
    // again.
    QTest::mouseClick(viewer->imgDisplay, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    EXPECT_FALSE(viewer->getIsFrozen());
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    EXPECT_TRUE(viewer->ledMotion->Enabled());
    EXPECT_TRUE(viewer->ledMotion->Blink());
}

TEST_F(ViewerTest, ADisplayUnderTwoPixelsLeavesTheVelocitiesAsTheyAre)
{
    // BidirectionalX(4) stores -4, as the setter test shows; y is 5.
    viewer->setAngularVelocityBidirectionalX(4);
    viewer->setAngularVelocityBidirectionalY(5);
    viewer->imgDisplay->setFixedSize(1, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(viewer->imgDisplay->size(), QSize(1, 1));
    // On a normal display, a pointer at 0, 0 would give -10. Under two pixels the move changes
    // neither velocity.
    pointAt(0, 0);
    EXPECT_EQ(viewer->getAngularVelocityX(), -4.0L);
    EXPECT_EQ(viewer->getAngularVelocityY(), 5.0L);
}

// ---- Keyboard control ----

TEST_F(ViewerTest, ArrowKeysSteerStepByStepLikeThePointer)
{
    load(views({"alpha", "beta"}));
    TImageDisplay* display = viewer->imgDisplay;
    // Strong focus lets the display take key events by tab or by click.
    EXPECT_EQ(display->focusPolicy(), Qt::StrongFocus);
    struct Step
    {
        Qt::Key key;
        long double velocityX;
        long double velocityY;
    };
    // Left puts the imagined pointer left of the center: the front turns right, as with the mouse.
    const std::vector<Step> steps{
        {Qt::Key_Left, -6, 0}, {Qt::Key_Left, -7, 0}, {Qt::Key_Right, -6, 0},
        {Qt::Key_Right, 0, 0}, {Qt::Key_Right, 6, 0}, {Qt::Key_Up, 6, 6},
        {Qt::Key_Down, 6, 0},  {Qt::Key_Down, 6, -6}, {Qt::Key_Home, 0, 0},
    };
    // Each arrow moves the imagined pointer one step. From rest, Left gives -6 and again -7; Right
    // steps back through -6 and 0 to 6. Up and Down step y the same way, and Home centres both.
    for (const Step& s : steps) {
        QTest::keyClick(display, s.key);
        EXPECT_EQ(viewer->getAngularVelocityX(), s.velocityX) << s.key;
        EXPECT_EQ(viewer->getAngularVelocityY(), s.velocityY) << s.key;
    }
    // From rest, eight Lefts pass every step and stop at -10, the same limit as the pointer.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(display, Qt::Key_Left);
    EXPECT_EQ(viewer->getAngularVelocityX(), -10.0L);

    // The keys keep steering with the pointer elsewhere, until the mouse moves over the display.
    viewer->timUpdateTagCloudViewerTimer();
    // The key's steering survives a tick with the pointer off the display.
    EXPECT_EQ(viewer->getAngularVelocityX(), -10.0L);
    pointAt(kDisplayWidth / 2, kDisplayHeight / 2);
    // A real move over the center takes steering back, giving 0.
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    QCursor::setPos(5000, 5000);
    QTest::keyClick(display, Qt::Key_Right);
    viewer->timUpdateTagCloudViewerTimer();
    // With the pointer off the display, a key still steers and the tick keeps it.
    EXPECT_EQ(viewer->getAngularVelocityX(), 6.0L);
}

TEST_F(ViewerTest, SpaceFreezesLikeTheLeftClickAndEnterAsksForTheNotes)
{
    load(views({"alpha", "beta"}));
    // Records each emission of showNotesRequested.
    QSignalSpy notes(viewer.get(), &TframeTagCloudViewer::showNotesRequested);
    QTest::keyClick(viewer->imgDisplay, Qt::Key_Left);
    QTest::keyClick(viewer->imgDisplay, Qt::Key_Space);
    EXPECT_TRUE(viewer->getIsFrozen());
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    EXPECT_FALSE(viewer->ledMotion->Enabled());
    QTest::keyClick(viewer->imgDisplay, Qt::Key_Left);
    // While frozen, arrows change nothing.
    EXPECT_EQ(viewer->getAngularVelocityX(), 0.0L);
    QTest::keyClick(viewer->imgDisplay, Qt::Key_Space);
    EXPECT_FALSE(viewer->getIsFrozen());

    QTest::keyClick(viewer->imgDisplay, Qt::Key_Return);
    QTest::keyClick(viewer->imgDisplay, Qt::Key_Enter, Qt::KeypadModifier);
    // Return and keypad Enter each ask for the notes, giving two emissions.
    EXPECT_EQ(notes.count(), 2);
}

} // namespace
} // namespace brindle
