// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "QtAppEnvironment.h"
#include "RaisedMessage.h"
#include "common/gui/QtBridge.h"
#include "controls/zLed.h"

namespace brindle {
namespace {

[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// The panel's window colour; it shows wherever the LED leaves the background unpainted and is
// written '.' in the pictures.
constexpr QRgb kSkyBlue = qRgb(166, 202, 240);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kGray = qRgb(128, 128, 128);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
// The unlit red body colour: a fresh LED is not lit, so its centre pixel has this value.
constexpr QRgb kDarkRed = qRgb(128, 0, 0);

// One letter per colour, so that a picture can be written down and compared whole.
char letterOf(QRgb color)
{
    // The colour constants are constexpr, so they can serve as case labels. Any other value, such
    // as an antialiased blend, maps to '?', so a stray pixel shows up in the failing picture
    // instead of passing unnoticed.
    switch (color) {
    case kBlack:
        return '#';
    case kSilver:
        return 's';
    case kGray:
        return 'g';
    case kWhite:
        return 'w';
    case kRed:
        return 'R';
    case kDarkRed:
        return 'r';
    case kSkyBlue:
        return '.';
    default:
        return '?';
    }
}

// Reads the image row by row, top to bottom, and ends each row with '\n'. The result then equals
// joined() of the expected row strings.
std::string pictureOf(const QImage& image)
{
    std::string picture;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            picture += letterOf(image.pixel(x, y));
        picture += '\n';
    }
    return picture;
}

// Puts a newline after every row, the last one included, to match how pictureOf ends each image
// row.
std::string joined(const std::vector<std::string>& rows)
{
    std::string picture;
    for (const std::string& row : rows)
        picture += row + '\n';
    return picture;
}

// A LED on a sky-blue panel, as the main window has it.
struct TPanel
{
    // The LED takes its background from its parent's Window colour, so the panel is set to sky
    // blue. The 200 x 200 size leaves room for the LED's default 17 x 17 and for the larger sizes
    // the tests resize it to.
    TPanel()
    {
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, QColor(kSkyBlue));
        panel.setPalette(palette);
        panel.resize(200, 200);
    }

    QWidget panel;
    // Declared after panel, so the panel already exists when the LED is made as its child. The
    // panel deletes its child widgets when it is destroyed, so it owns the LED.
    TzLed& led = *new TzLed(&panel);
};

// Runs the event loop until `done` holds; fails after five seconds.
bool waitUntil(const std::function<bool()>& done)
{
    // Each pass handles pending events for at most 10 ms and then checks `done` again. After 5000
    // ms it gives up and returns false, so a hung condition fails the test instead of stalling it.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QTimer* blinkTimerOf(TzLed& led)
{
    // Returns the first QTimer child, or null when there is none. The tests treat its presence as
    // "a blink timer exists".
    return led.findChild<QTimer*>();
}

// A new LED has no timer child at all. WA_OpaquePaintEvent means the widget paints every pixel
// itself, which is why the background colour appears inside the drawn image.
TEST(TzLedCreate, StartsAsA17PixelDarkRedRoundLedThatDoesNotBlink)
{
    TzLed led;
    EXPECT_EQ(led.size(), QSize(17, 17));
    EXPECT_FALSE(led.SteelLook());
    EXPECT_EQ(led.LEDColor(), lctRed);
    EXPECT_FALSE(led.Enabled());
    EXPECT_FALSE(led.Blink());
    EXPECT_EQ(led.BlinkInterval(), 500);
    EXPECT_EQ(led.LedStyle(), lstRound);
    EXPECT_EQ(blinkTimerOf(led), nullptr);
    EXPECT_TRUE(led.testAttribute(Qt::WA_OpaquePaintEvent));
}

// Each style is drawn lit at the default 17 x 17 size, and every pixel is compared through
// letterOf.
TEST(TzLedPicture, SeventeenPixelLedsOfEveryStyle)
{
    struct Case
    {
        LedStyleType style;
        std::vector<std::string> picture;
    };
    const std::vector<Case> cases{
        // Black rim, silver ring broken by the four notches, gray lower-right half-ring, the
        // inner black ring, and the gleam: silver at the top left, white below it, gray at the
        // right.
        {lstRound,
         {"......#####......", //
          "....#########....", //
          "..##ss#####ss##..", //
          "..#s##RRRRR##s#..", //
          ".#s##RsssRRR##g#.", //
          ".#s#RssRRRRRR#g#.", //
          "###RssRRRRRRRR###", //
          "###RsRRRRRRRRR###", //
          "###RsRRRRRRRgR###", //
          "###RwRRRRRRRgR###", //
          "###RwwRRRRRggR###", //
          ".#s#RwRRRRRgR#g#.", //
          ".#s##RRRRRRR##g#.", //
          "..#s##RRRRR##g#..", //
          "..##gg#####gg##..", //
          "....#########....", //
          "......#####......"}},
        {lstSimpleRound,
         {"......#####......", //
          "....##RRRRR##....", //
          "..##RRRRRRRRR##..", //
          "..#RRRRRRRRRRR#..", //
          ".#RRRRsssRRRRRR#.", //
          ".#RRRssRRRRRRRR#.", //
          "#RRRssRRRRRRRRRR#", //
          "#RRRsRRRRRRRRRRR#", //
          "#RRRsRRRRRRRgRRR#", //
          "#RRRwRRRRRRRgRRR#", //
          "#RRRwwRRRRRggRRR#", //
          ".#RRRwRRRRRgRRR#.", //
          ".#RRRRRRRRRRRRR#.", //
          "..#RRRRRRRRRRR#..", //
          "..##RRRRRRRRR##..", //
          "....##RRRRR##....", //
          "......#####......"}},
        // The silver stroke stops short of the rim's last column, the gray one leaves the
        // silver corner at the bottom left; two gray marks at the bottom right, white and
        // silver ones at the top left.
        {lstSquare,
         {"#################", //
          "#sssssssssssssss#", //
          "#s#############g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RwwRssRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#RRRRRggRggR#g#", //
          "#s#RRRRRRRRRRR#g#", //
          "#s#############g#", //
          "#sgggggggggggggg#", //
          "#################"}},
    };
    // A fresh panel for each case, so one case's style cannot carry over into the next.
    for (const Case& c : cases) {
        TPanel panel;
        panel.led.SetStyle(c.style);
        // Lit, so the body is red 'R' rather than dark red.
        panel.led.writeLedOn(true);
        // The style's number is streamed with the failure, so a mismatch names its case.
        EXPECT_EQ(pictureOf(panel.led.drawLedImage()), joined(c.picture)) << "style " << int{c.style};
    }
}

TEST(TzLedPicture, WidgetShowsTheDrawnImageAndFiresOnPaint)
{
    TPanel panel;
    int paints = 0;
    QObject::connect(&panel.led, &TzLed::OnPaint, [&paints] { ++paints; });
    // grab() renders the widget through its paint event. The result is converted to RGB32 before
    // the whole-image comparison with drawLedImage().
    const QImage shown = panel.led.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One grab paints exactly once, so OnPaint fires once.
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(shown, panel.led.drawLedImage());
}

TEST(TzLedPicture, WithoutParentTheBackgroundIsTheLedsOwnWindowColour)
{
    // With no parent, the LED's own palette supplies the background. The corner pixel (0, 0) is
    // outside the round body and shows it.
    TzLed led;
    QPalette palette = led.palette();
    palette.setColor(QPalette::Window, QColor(kSkyBlue));
    led.setPalette(palette);
    EXPECT_EQ(led.drawLedImage().pixel(0, 0), kSkyBlue);
}

TEST(TzLedColor, LitAndDarkColoursOfTheTable)
{
    struct Case
    {
        LedColorType color;
        QRgb lit;
        QRgb dark;
    };
    const std::vector<Case> cases{
        {lctRed, qRgb(255, 0, 0), qRgb(128, 0, 0)},          {lctBlue, qRgb(0, 0, 255), qRgb(0, 0, 128)},
        {lctGreen, qRgb(0, 255, 0), qRgb(0, 128, 0)},        {lctyellow, qRgb(255, 255, 0), qRgb(128, 128, 0)},
        {lctMangenta, qRgb(255, 0, 255), qRgb(128, 0, 128)}, {lctGrey, qRgb(192, 192, 192), qRgb(0, 0, 0)},
        {lctCyan, qRgb(0, 255, 255), qRgb(0, 128, 128)},     {lctWhite, qRgb(255, 255, 255), qRgb(128, 128, 128)},
        {lctUser, qRgb(255, 0, 0), qRgb(128, 0, 0)},
    };
    // Pixel (8, 8) is the centre of a 17 x 17 image and is body colour in all three styles, as the
    // pictures above show.
    for (const LedStyleType style : {lstRound, lstSimpleRound, lstSquare}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "style " << int{style} << ", colour " << int{c.color});
            TPanel panel;
            panel.led.SetStyle(style);
            panel.led.WriteLedColor(c.color);
            // Not yet lit, so the dark colour of the table is drawn.
            EXPECT_EQ(panel.led.drawLedImage().pixel(8, 8), c.dark);
            panel.led.writeLedOn(true);
            EXPECT_EQ(panel.led.drawLedImage().pixel(8, 8), c.lit);
        }
    }
}

// With lctUser, each handler gets the table colour of its state in `color` and may overwrite it.
// The sender passed in is the LED itself.
TEST(TzLedColor, UserColourHandlersChangeTheTableColourOfTheirStateOnly)
{
    TPanel panel;
    TzLed& led = panel.led;
    led.WriteLedColor(lctUser);
    std::vector<std::string> calls;
    led.OnGetOnColor = [&](TzLed& sender, TColor& color) {
        EXPECT_EQ(&sender, &led);
        calls.push_back("on " + std::to_string(color));
        color = toTColor(QColor(10, 20, 30));
    };
    led.OnGetOffColor = [&](TzLed& sender, TColor& color) {
        EXPECT_EQ(&sender, &led);
        calls.push_back("off " + std::to_string(color));
        color = toTColor(QColor(40, 50, 60));
    };
    // An unlit draw calls only OnGetOffColor, and the lit draw that follows calls only
    // OnGetOnColor, which the recorded calls confirm.
    EXPECT_EQ(led.drawLedImage().pixel(8, 8), qRgb(40, 50, 60));
    led.writeLedOn(true);
    EXPECT_EQ(led.drawLedImage().pixel(8, 8), qRgb(10, 20, 30));
    // The table colours as colour references: dark red 128, red 255.
    EXPECT_EQ(calls, (std::vector<std::string>{"off 128", "on 255"}));

    // A handler for the other state only: this state keeps the table colour.
    led.OnGetOnColor = nullptr;
    // With its handler cleared, the lit state falls back to the table red.
    EXPECT_EQ(led.drawLedImage().pixel(8, 8), kRed);
}

TEST(TzLedSteel, TileFillsTheCornersOfRoundLedsAndSquareLedsHideIt)
{
    for (const LedStyleType style : {lstRound, lstSimpleRound}) {
        SCOPED_TRACE(testing::Message() << "style " << int{style});
        TPanel panel;
        panel.led.SetStyle(style);
        // In the round styles, the steel tile fills the corners outside the circle.
        panel.led.SetSteel(true);
        const QImage image = panel.led.drawLedImage();
        // Silver, white where x and y are both odd, from the image's origin in every corner.
        const std::vector<std::tuple<int, int, QRgb>> corners{{0, 0, kSilver}, {1, 1, kWhite},    {2, 1, kSilver},
                                                              {1, 3, kWhite},  {15, 1, kWhite},   {16, 1, kSilver},
                                                              {1, 15, kWhite}, {16, 16, kSilver}, {15, 15, kWhite}};
        for (const auto& [x, y, color] : corners)
            EXPECT_EQ(image.pixel(x, y), color) << x << "," << y;
        // No '.' anywhere means the tile leaves no background showing.
        EXPECT_EQ(pictureOf(image).find('.'), std::string::npos);
    }
    TPanel panel;
    panel.led.SetStyle(lstSquare);
    const QImage plain = panel.led.drawLedImage();
    panel.led.SetSteel(true);
    // The square body covers the whole image, so turning steel on changes no pixel.
    EXPECT_EQ(panel.led.drawLedImage(), plain);
}

TEST(TzLedScale, ScaleFactorFollowsTheWidthOnly)
{
    // The square style's white mark is the box (4F, 4F, 6F, 5F).
    struct Case
    {
        int width;
        int height;
        int f;
    };
    // The expected factors fit width / 17 rounded down, at least 1 and at most 6. For example, 16
    // gives 1, 101 / 17 = 5 and 102 / 17 = 6, while 300 stays at 6. Heights of 17 to 60 never
    // change the factor.
    const std::vector<Case> cases{{16, 17, 1}, {17, 60, 1},  {33, 17, 1},  {34, 17, 2},
                                  {51, 20, 3}, {101, 30, 5}, {102, 40, 6}, {300, 40, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TPanel panel;
        panel.led.resize(c.width, c.height);
        panel.led.SetStyle(lstSquare);
        const QImage image = panel.led.drawLedImage();
        // Asserted first, so the loops below never read pixels outside the image.
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        // The scan starts one pixel before the mark on the top and left and runs one pixel past it
        // on the bottom and right. The mark's edges and the pixels around them are checked
        // together.
        for (int y = 4 * c.f - 1; y <= 5 * c.f; ++y)
            for (int x = 4 * c.f - 1; x <= 6 * c.f; ++x) {
                // The mark is half-open: with F = 2 it covers x 8 to 11 and y 8 to 9.
                const bool inMark = x >= 4 * c.f && x < 6 * c.f && y >= 4 * c.f && y < 5 * c.f;
                EXPECT_EQ(image.pixel(x, y) == kWhite, inMark) << x << "," << y;
            }
    }
}

TEST(TzLedScale, ScaledRoundLedKeepsItsRimAndNotchesAtTheirPlaces)
{
    // 34 pixels wide: F = 2, so the rim and the notches are two pixels wide.
    TPanel panel;
    panel.led.resize(34, 34);
    const QImage image = panel.led.drawLedImage();
    // The rim occupies the two outermost pixels at the middle of each side.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 16}, {1, 16}, {16, 0}, {16, 1}, {32, 17}, {33, 17}})
        EXPECT_EQ(image.pixel(x, y), kBlack) << "rim " << x << "," << y;
    // The notches sit just inside the rim, again two pixels deep.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{16, 2}, {16, 3}, {2, 16}, {31, 16}, {17, 31}})
        EXPECT_EQ(image.pixel(x, y), kBlack) << "notch " << x << "," << y;
    // The gleam's silver at the upper left, the gray half-ring at the lower right, and the unlit
    // body at the centre.
    EXPECT_EQ(image.pixel(6, 6), kSilver);
    EXPECT_EQ(image.pixel(27, 27), kGray);
    EXPECT_EQ(image.pixel(16, 16), kDarkRed);
}

TEST(TzLedScale, AnySizeDrawsWithoutTouchingOutsideTheImage)
{
    // The sizes include empty, one pixel, one side below 17, extreme aspect ratios and a large
    // widget. The steel look alternates with even widths, so both drawing paths meet these sizes.
    // Every image must still come out at the widget's size.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(2, 17), QSize(17, 2), QSize(5, 5), QSize(8, 90),
                             QSize(130, 6), QSize(320, 240)})
        for (const LedStyleType style : {lstRound, lstSimpleRound, lstSquare}) {
            TPanel panel;
            panel.led.resize(size);
            panel.led.SetStyle(style);
            panel.led.SetSteel(size.width() % 2 == 0);
            EXPECT_EQ(panel.led.drawLedImage().size(), size);
        }
}

// Counts the LED's notifications and its paints.
struct TLedProbe
{
    // Counts OnChange and OnPaint separately, so a test can tell a state notification from a plain
    // repaint.
    explicit TLedProbe(TzLed& led)
    {
        QObject::connect(&led, &TzLed::OnChange, [this] { ++changes; });
        QObject::connect(&led, &TzLed::OnPaint, [this] { ++paints; });
    }

    int changes = 0;
    int paints = 0;
};

TEST(TzLedProperties, SettersRepaintAtOnceOrLaterAndOnlyALitStateChangeFiresOnChange)
{
    struct Case
    {
        const char* name;
        std::function<void(TzLed&)> set;
        int paintsAtOnce;
        int changes;
    };
    const std::vector<Case> cases{
        {"Enabled unchanged", [](TzLed& led) { led.writeLedOn(false); }, 0, 0},
        {"Enabled changed", [](TzLed& led) { led.writeLedOn(true); }, 1, 1},
        {"LEDColor unchanged", [](TzLed& led) { led.WriteLedColor(lctRed); }, 1, 0},
        {"Blink unchanged", [](TzLed& led) { led.SetBlink(false); }, 0, 0},
        {"Blink changed", [](TzLed& led) { led.SetBlink(true); }, 1, 0},
        {"BlinkInterval unchanged", [](TzLed& led) { led.SetInterval(500); }, 0, 0},
        {"BlinkInterval changed", [](TzLed& led) { led.SetInterval(700); }, 1, 0},
        {"LedStyle changed", [](TzLed& led) { led.SetStyle(lstSquare); }, 0, 0},
        {"SteelLook", [](TzLed& led) { led.SetSteel(true); }, 0, 0},
    };
    for (const Case& c : cases) {
        TPanel panel;
        // The panel is shown and the loop runs until it is visible. Pending events are then
        // processed, so the first paint after showing is done before the probe starts counting.
        panel.panel.show();
        ASSERT_TRUE(waitUntil([&] { return panel.led.isVisible(); }));
        QCoreApplication::processEvents();
        TLedProbe probe(panel.led);
        c.set(panel.led);
        // Only paints made inside the setter count here. A changed Enabled, a repeated LEDColor
        // and changed Blink or BlinkInterval values repaint at once. Style and steel changes only
        // schedule a paint. Only a change of the lit state fires OnChange.
        EXPECT_EQ(probe.paints, c.paintsAtOnce) << c.name;
        EXPECT_EQ(probe.changes, c.changes) << c.name;
    }
}

// Style and steel changes are painted later by the event loop. SetSteel(false) on an LED whose
// steel look is already off still schedules a paint.
TEST(TzLedProperties, StyleAndSteelSchedulePaints)
{
    TPanel panel;
    panel.panel.show();
    QCoreApplication::processEvents();
    TLedProbe probe(panel.led);
    panel.led.SetStyle(lstSquare);
    EXPECT_TRUE(waitUntil([&] { return probe.paints == 1; }));
    panel.led.SetSteel(false);
    EXPECT_TRUE(waitUntil([&] { return probe.paints == 2; }));
}

TEST(TzLedBlink, TimerTicksToggleTheLightAndFireOnChangeEachTime)
{
    TzLed led;
    // A 5 ms interval makes the ticks come quickly.
    led.SetInterval(5);
    led.writeLedOn(true);
    std::vector<bool> litAtChange;
    // Records the lit state at each notification. SetBlink itself fires no OnChange, so the first
    // entry comes from the first tick, which turns the lit LED dark.
    QObject::connect(&led, &TzLed::OnChange, [&] { litAtChange.push_back(led.Enabled()); });
    led.SetBlink(true);
    ASSERT_NE(blinkTimerOf(led), nullptr);
    ASSERT_TRUE(waitUntil([&] { return litAtChange.size() >= 4; }));
    EXPECT_EQ(std::vector<bool>(litAtChange.begin(), litAtChange.begin() + 4),
              (std::vector<bool>{false, true, false, true}));
    // Stopping keeps the lit state of that moment.
    led.SetBlink(false);
    // Stopping removes the timer child, and the lit state stays as the last tick left it.
    EXPECT_EQ(blinkTimerOf(led), nullptr);
    EXPECT_EQ(led.Enabled(), litAtChange.back());
}

TEST(TzLedBlink, BlinkTrueTwiceKeepsTheRunningTimerAndItsPhase)
{
    TzLed led;
    // The 10-second interval keeps the timer from ticking during the test. The 50 ms loop lets its
    // remaining time fall below the full interval.
    led.SetInterval(10000);
    led.SetBlink(true);
    QTimer* timer = blinkTimerOf(led);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10000);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 50)
        QCoreApplication::processEvents();
    const int remaining = timer->remainingTime();
    led.SetBlink(true);
    EXPECT_EQ(blinkTimerOf(led), timer);
    // A restarted timer would have its whole interval to go again.
    EXPECT_LE(timer->remainingTime(), remaining);
}

TEST(TzLedBlink, IntervalChangeWhileBlinkingReplacesTheTimer)
{
    TzLed led;
    led.SetBlink(true);
    led.SetInterval(250);
    const QTimer* timer = blinkTimerOf(led);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 250);
    EXPECT_TRUE(timer->isActive());
    // Only one QTimer child remains after the interval change, so the replaced timer is not left
    // next to the new one.
    EXPECT_EQ(led.findChildren<QTimer*>().size(), 1);
    EXPECT_TRUE(led.Blink());

    // Not blinking: the interval is only stored, and used by the next blink.
    led.SetBlink(false);
    led.SetInterval(40);
    EXPECT_EQ(blinkTimerOf(led), nullptr);
    led.SetBlink(true);
    EXPECT_EQ(blinkTimerOf(led)->interval(), 40);
}

TEST(TzLedBlink, ZeroIntervalMakesATimerThatNeverTicks)
{
    TzLed led;
    TLedProbe probe(led);
    // A zero interval still makes a timer, but that timer is not active. Twenty passes of the
    // event loop bring no tick and no OnChange.
    led.SetInterval(0);
    led.SetBlink(true);
    ASSERT_NE(blinkTimerOf(led), nullptr);
    EXPECT_FALSE(blinkTimerOf(led)->isActive());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(probe.changes, 0);
}

TEST(TzLedBlink, NegativeIntervalRaisesARangeErrorWhenATimerWouldBeMade)
{
    // INT32_MIN is checked besides -1 as the most negative value.
    for (const std::int32_t interval : {-1, INT32_MIN}) {
        TzLed led;
        // Not blinking: nothing is made, nothing raised.
        EXPECT_EQ(raisedMessage([&] { led.SetInterval(interval); }), "");
        // The raise happens after Blink is stored as true, but no timer remains.
        EXPECT_EQ(raisedMessage([&] { led.SetBlink(true); }), "Range check error");
        EXPECT_TRUE(led.Blink());
        EXPECT_EQ(blinkTimerOf(led), nullptr);

        // A valid interval starts the blink; a negative one while blinking stops it and raises.
        led.SetInterval(100);
        ASSERT_NE(blinkTimerOf(led), nullptr);
        EXPECT_EQ(raisedMessage([&] { led.SetInterval(interval); }), "Range check error");
        // The negative value is stored even though the call raised.
        EXPECT_EQ(led.BlinkInterval(), interval);
        EXPECT_EQ(blinkTimerOf(led), nullptr);
        // Stopping with no timer raises nothing.
        EXPECT_EQ(raisedMessage([&] { led.SetBlink(false); }), "");
    }
}

TEST(TzLedBlink, StoppingTheBlinkFromOnChangeDuringATickIsSafe)
{
    TzLed led;
    led.SetInterval(5);
    int changes = 0;
    // The second tick's notification stops the blink while the timer's own tick is being handled.
    // Afterwards there must be no third change, and the timer must be gone.
    QObject::connect(&led, &TzLed::OnChange, [&] {
        if (++changes == 2)
            led.SetBlink(false);
    });
    led.SetBlink(true);
    ASSERT_TRUE(waitUntil([&] { return !led.Blink(); }));
    EXPECT_EQ(blinkTimerOf(led), nullptr);
    EXPECT_EQ(changes, 2);
}

TEST(TzLedPulse, DoThePulsePutsTheLightOutAndStopsTheTimerButKeepsBlink)
{
    TzLed led;
    TLedProbe probe(led);
    led.SetBlink(true);
    led.writeLedOn(true);
    // The pulse puts the light out and removes the timer. The two changes counted are the
    // writeLedOn(true) and the pulse's darkening.
    led.DoThePulse(&led);
    EXPECT_FALSE(led.Enabled());
    EXPECT_EQ(probe.changes, 2);
    EXPECT_EQ(blinkTimerOf(led), nullptr);
    EXPECT_TRUE(led.Blink());
    // Dark and without a timer already: nothing changes.
    led.DoThePulse(&led);
    EXPECT_EQ(probe.changes, 2);
    // Blink is still true, so setting it true again makes no timer; false then true does.
    led.SetBlink(true);
    EXPECT_EQ(blinkTimerOf(led), nullptr);
    led.SetBlink(false);
    led.SetBlink(true);
    EXPECT_NE(blinkTimerOf(led), nullptr);
}

TEST(TzLedMouse, EnterAndLeaveFireTheirEvents)
{
    TzLed led;
    std::vector<std::string> events;
    QObject::connect(&led, &TzLed::OnMouseEnter, [&] { events.push_back("enter"); });
    QObject::connect(&led, &TzLed::OnMouseLeave, [&] { events.push_back("leave"); });
    // All three positions of the enter event are (3, 3). sendEvent delivers each event at once, so
    // the order recorded is the order sent.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QCoreApplication::sendEvent(&led, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&led, &leave);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
}

} // namespace
} // namespace brindle
