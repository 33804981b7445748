// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTest>

#include "QtAppEnvironment.h"
#include "RaisedMessage.h"
#include "common/gui/QtBridge.h"
#include "controls/zAnimate.h"

namespace brindle {
namespace {

[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

constexpr TColor kTeal = 0x808000; // red 0, green 128, blue 128

QRgb rgbOf(TColor color)
{
    return toQColor(color).rgb() | 0xFF000000u;
}

QRgb pixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Step i of n from `from` to `to`, each channel rounded half away from zero (std::lround).
QRgb expectedStep(TColor from, TColor to, int i, int n)
{
    const auto channel = [&](unsigned shift) {
        const double start = (from >> shift) & 0xFF;
        const double end = (to >> shift) & 0xFF;
        return static_cast<int>(start + static_cast<double>(std::lround(i * (end - start) / n)));
    };
    return qRgb(channel(0), channel(8), channel(16));
}

// A flat button that is not hovered shows no bevel, and without a caption the face is all
// there is to see.
std::unique_ptr<TzGradBtn> bareFace(int width, int height, TColor from, TColor to)
{
    auto button = std::make_unique<TzGradBtn>();
    button->resize(width, height);
    button->SetFlat(true);
    button->SetColor(from);
    button->SetEndColor(to);
    return button;
}

TEST(GradientFace, BandTableOfTheSearchButton)
{
    auto button = bareFace(193, 33, clWhite, kTeal);
    const QImage face = button->PaintImage();
    const QRgb background = button->palette().color(QPalette::Window).rgb();

    // 75 bands in 32 rows: every row shows one step, the pure end colours never.
    const std::vector<std::pair<int, int>> spotChecks{{0, 1}, {1, 3}, {31, 74}};
    for (const auto& [row, step] : spotChecks)
        EXPECT_EQ(pixelAt(face, 0, row), expectedStep(clWhite, kTeal, step, 75)) << "row " << row;
    for (int row = 0; row < 32; ++row) {
        int step = 0;
        while (std::lround((step + 1) * 32.0 / 76) <= row)
            ++step;
        for (int x = 0; x < 192; ++x)
            ASSERT_EQ(pixelAt(face, x, row), expectedStep(clWhite, kTeal, step, 75)) << x << "," << row;
        EXPECT_EQ(pixelAt(face, 192, row), background | 0xFF000000u) << "row " << row;
    }
    for (int x = 0; x < 193; ++x)
        ASSERT_EQ(pixelAt(face, x, 32), background | 0xFF000000u);

    // What the widget shows is that image.
    EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_RGB32), face);
}

TEST(GradientFace, EqualColoursGiveAPlainFace)
{
    auto button = bareFace(40, 20, 0x3366CC, 0x3366CC);
    const QImage face = button->PaintImage();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixelAt(face, x, y), rgbOf(0x3366CC)) << x << "," << y;
}

TEST(GradientFace, HorizontalCentredAndDiagonalFills)
{
    struct Case
    {
        std::string name;
        gradType fill;
        int width, height, bands;
        // The step a pixel of the face shows, or -1 where the face leaves the background.
        std::function<int(int x, int y)> stepAt;
        int steps;
    };
    const std::vector<Case> cases{
        // Band i covers the columns 2i and 2i + 1 of the 8 the face spans.
        {"gHorz", gHorz, 9, 5, 3, [](int x, int y) { return x < 8 && y < 4 ? x / 2 : -1; }, 3},
        // min(3, 12 / 2, 6 / 2) = 3 frames, two pixels wide at the sides and one at top and
        // bottom, inside a one-pixel margin; the innermost box is empty here.
        {"gCenter", gCenter, 13, 7, 3,
         [](int x, int y) {
             if (x < 1 || x > 11 || y < 1 || y > 5)
                 return -1;
             return std::min({(x - 1) / 2, y - 1, (11 - x) / 2, 5 - y});
         },
         3},
        // Three frames two pixels wide leave one pixel in the middle for the last step.
        {"gCenter innermost", gCenter, 15, 15, 3,
         [](int x, int y) {
             if (x < 1 || x > 13 || y < 1 || y > 13)
                 return -1;
             return std::min({(x - 1) / 2, (y - 1) / 2, (13 - x) / 2, (13 - y) / 2, 3});
         },
         3},
        {"gDiagLeft", gDiagLeft, 9, 5, 3, [](int, int) { return -1; }, 3},
        {"gVert, negative bands", gVert, 9, 5, -1, [](int, int) { return -1; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = bareFace(c.width, c.height, clBlack, clWhite);
        button->SetFillType(c.fill);
        button->SetBands(c.bands);
        const QImage face = button->PaintImage();
        const QRgb background = button->palette().color(QPalette::Window).rgb() | 0xFF000000u;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int step = c.stepAt(x, y);
                ASSERT_EQ(pixelAt(face, x, y), step < 0 ? background : expectedStep(clBlack, clWhite, step, c.steps))
                    << x << "," << y;
            }
    }
}

TEST(GradientFace, HugeBandCountsPaintAtOnce)
{
    auto button = bareFace(193, 33, clWhite, clBlack);
    button->SetBands(INT32_MAX - 1);
    const QImage face = button->PaintImage();
    for (int row = 1; row < 32; ++row)
        EXPECT_LT(qRed(face.pixel(0, row)), qRed(face.pixel(0, row - 1)));
}

TEST(GradientFace, FacesWithoutAStepRaise)
{
    struct Case
    {
        std::string name;
        gradType fill;
        int width, height, bands;
        TColor from;
        std::string message;
    };
    const std::vector<Case> cases{
        // With no band the single step lies one below the start colour.
        {"zero bands from black", gVert, 50, 20, 0, clBlack, "Range check error"},
        {"zero bands across from red", gHorz, 50, 20, 0, clRed, "Range check error"},
        {"zero bands, centred", gCenter, 50, 20, 0, clWhite, "Division by zero"},
        {"centred, two wide", gCenter, 2, 20, 75, clWhite, "Division by zero"},
        {"centred, two high", gCenter, 20, 2, 75, clWhite, "Division by zero"},
        {"one band more than fits", gVert, 50, 20, INT32_MAX, clWhite, "Integer overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = bareFace(c.width, c.height, c.from, kTeal);
        button->SetFillType(c.fill);
        button->SetBands(c.bands);
        EXPECT_EQ(raisedMessage([&] { button->PaintImage(); }), c.message);
    }
    // The smallest centred face has one step.
    auto smallest = bareFace(3, 3, clWhite, kTeal);
    smallest->SetFillType(gCenter);
    EXPECT_EQ(pixelAt(smallest->PaintImage(), 1, 1), rgbOf(clWhite));
}

TEST(GradientFace, PaintingAFaceThatRaisesRaisesAgainFromTheEventLoop)
{
    auto button = bareFace(50, 20, clBlack, kTeal);
    button->SetBands(0);
    // Painting itself goes through; the error follows as a posted call, which the application's
    // handler (here the test) receives.
    const QImage shown = button->grab().toImage();
    EXPECT_EQ(pixelAt(shown, 0, 0), button->palette().color(QPalette::Window).rgb() | 0xFF000000u);
    EXPECT_EQ(raisedMessage([&] { QCoreApplication::sendPostedEvents(button.get(), QEvent::MetaCall); }),
              "Range check error");
}

// ---- The bevel ----

// The first and last rows holding dark caption pixels.
std::pair<int, int> captionRows(const QImage& face)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (qGray(face.pixel(x, y)) < 128) {
                first = first < 0 ? y : first;
                last = y;
            }
    return {first, last};
}

// Centring and bottom placement apply to a single-line caption only: a caption that may have
// several lines starts at the top, as zbha_Top places it, whether it has one line or two.
TEST(ButtonCaption, OnlyASingleLineCaptionIsCentredOrPutAtTheBottom)
{
    const auto rows = [](bool multipleLines, zbHorzAlign align, const QString& caption) {
        TzGradBtn button;
        button.resize(120, 80);
        button.SetFlat(true);
        button.SetEndColor(button.Color());
        button.SetMultipleLines(multipleLines);
        button.SetHorzAlign(align);
        button.SetCaption(caption);
        return captionRows(button.PaintImage());
    };
    const QString twoLines = QStringLiteral("ONE\nTWO");
    const QString oneLine = QStringLiteral("ONE");
    const auto top = rows(true, zbha_Top, twoLines);
    ASSERT_GE(top.first, 5);
    ASSERT_LT(top.first, 12);
    for (const zbHorzAlign align : {zbha_Center, zbha_Bottom}) {
        EXPECT_EQ(rows(true, align, twoLines), top) << "align " << align;
        EXPECT_EQ(rows(true, align, oneLine).first, top.first) << "align " << align;
    }
    const auto single = rows(false, zbha_Top, oneLine);
    EXPECT_EQ(single.first, top.first);
    const auto centred = rows(false, zbha_Center, oneLine);
    EXPECT_NEAR(centred.first + centred.second, 80 - 1, 3);
    EXPECT_GT(rows(false, zbha_Bottom, oneLine).first, centred.first + 10);
}

constexpr TColor kFace = 0x00AA00;
constexpr TColor kLight = 0x40C0FF;
constexpr TColor kShadow = 0x804020;

TEST(ButtonBevel, PixelsUpDownAndFramed)
{
    enum Look
    {
        Up,
        Down,
        Framed
    };
    struct Pixel
    {
        Look look;
        int x, y;
        TColor color;
    };
    // 20 x 12: Wm = 19, Hm = 11. Each line leaves out its last pixel; later lines cover earlier.
    const std::vector<Pixel> pixels{
        {Up, 0, 0, kShadow},       {Up, 18, 0, kShadow},      {Up, 19, 0, clBlack},     {Up, 0, 11, kShadow},
        {Up, 1, 1, kLight},        {Up, 18, 1, kLight},       {Up, 19, 1, clBlack},     {Up, 1, 10, kLight},
        {Up, 2, 10, kShadow},      {Up, 18, 10, kShadow},     {Up, 18, 2, kShadow},     {Up, 1, 11, clBlack},
        {Up, 19, 11, clBlack},     {Up, 5, 5, kFace},         {Up, 2, 2, kFace},        {Up, 17, 9, kFace},
        {Down, 0, 0, kShadow},     {Down, 1, 1, clBlack},     {Down, 18, 1, clBlack},   {Down, 1, 10, clBlack},
        {Down, 19, 0, kLight},     {Down, 19, 11, kLight},    {Down, 1, 11, kLight},    {Down, 0, 11, kShadow},
        {Down, 18, 10, kShadow},   {Down, 5, 5, kFace},       {Framed, 0, 0, clBlack},  {Framed, 19, 0, clBlack},
        {Framed, 0, 11, clBlack},  {Framed, 19, 11, clBlack}, {Framed, 1, 1, kShadow},  {Framed, 17, 1, kShadow},
        {Framed, 18, 1, clBlack},  {Framed, 2, 2, kLight},    {Framed, 17, 9, kShadow}, {Framed, 2, 10, clBlack},
        {Framed, 18, 10, clBlack}, {Framed, 3, 3, kFace},
    };
    for (Look look : {Up, Down, Framed}) {
        TzColorBtn button;
        button.resize(20, 12);
        button.SetColor(kFace);
        button.SetHighLightColor(kLight);
        button.SetShadowColor(kShadow);
        if (look == Framed) {
            button.SetDefaultLook(dlFrame);
            button.SetDefault(true);
        }
        if (look == Down)
            QTest::mousePress(&button, Qt::LeftButton);
        ASSERT_EQ(button.IsDown(), look == Down);
        const QImage face = button.PaintImage();
        for (const Pixel& p : pixels) {
            if (p.look != look)
                continue;
            EXPECT_EQ(pixelAt(face, p.x, p.y), rgbOf(p.color)) << "look " << look << " at " << p.x << "," << p.y;
        }
    }
}

} // namespace
} // namespace brindle
