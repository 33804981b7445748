// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QWidget>

#include "QtAppEnvironment.h"
#include "controls/zLed.h"

namespace brindle {
namespace {

// Every widget of this program has two device pixels to a pixel: set before the application
// is made, as a screen of ratio 2 would have it.
[[maybe_unused]] const bool kScaledScreen = qputenv("QT_SCALE_FACTOR", "2");
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

constexpr QRgb kWhite = qRgb(255, 255, 255);

// The LED is drawn at the device's resolution, yet F still comes from the width in pixels: the
// white mark of the square style, the box (4F, 4F, 6F, 5F) in pixels, covers (8F, 8F, 12F, 10F)
// in device pixels.
TEST(TzLedHiDpi, TheScaleFactorFollowsTheWidthInPixels)
{
    struct Case
    {
        int width;
        int f;
    };
    for (const Case& c : std::vector<Case>{{17, 1}, {30, 1}, {40, 2}, {120, 6}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        QWidget panel;
        panel.resize(200, 100);
        auto* led = new TzLed(&panel);
        led->resize(c.width, 60);
        led->SetStyle(lstSquare);
        ASSERT_EQ(led->devicePixelRatioF(), 2.0);
        const QImage screen = led->grab().toImage();
        ASSERT_EQ(screen.size(), QSize(2 * c.width, 120));
        for (int y = 8 * c.f - 1; y <= 10 * c.f; ++y)
            for (int x = 8 * c.f - 1; x <= 12 * c.f; ++x) {
                const bool inMark = x >= 8 * c.f && x < 12 * c.f && y >= 8 * c.f && y < 10 * c.f;
                EXPECT_EQ(screen.pixel(x, y) == kWhite, inMark) << x << "," << y;
            }
        // Drawn sharp, not enlarged: the mark's outline in device pixels is the one drawn.
        EXPECT_EQ(screen, led->drawLedImage(2.0).convertToFormat(screen.format()));
    }
}

} // namespace
} // namespace brindle
