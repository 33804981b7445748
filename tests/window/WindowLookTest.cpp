// SPDX-License-Identifier: GPL-3.0-or-later
// The window's designed light look on the desktop the test runs on: its parts are grabbed as they
// are painted and each must show dark text on a light ground. Under the offscreen platform that
// is Qt's own theme; WindowUnderDesktopThemesTest.sh runs the same test on an X server under the
// platform themes a Debian desktop brings, set dark.

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTabWidget>
#include <QTreeView>

#include "MainWindowFixture.h"

namespace brindle {
namespace {

// How light a part's ground is (its commonest colour) and how dark its darkest ink, as grey levels.
struct TContrast
{
    int ground = 0;
    int ink = 255;
};

// The frame a control draws around itself is left out, so that only its ground and its text count.
TContrast contrastInside(const QWidget& part, int inset)
{
    const QImage image = const_cast<QWidget&>(part).grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    TContrast contrast;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x) {
            const QRgb pixel = image.pixel(x, y);
            ++counts[pixel];
            contrast.ink = std::min(contrast.ink, qGray(pixel));
        }
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    contrast.ground = commonest == counts.end() ? 0 : qGray(commonest->first);
    return contrast;
}

class WindowLookTest : public MainWindowFixture
{
};

TEST_F(WindowLookTest, EveryPartShowsDarkTextOnALightGroundWhateverTheDesktopsTheme)
{
    // The themes' run says the desktop is dark: then the application's palette, which comes from
    // the platform theme, must be dark, or the run would not show anything.
    if (std::getenv("BRINDLE_EXPECT_DARK_DESKTOP") != nullptr) {
        ASSERT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128)
            << "the platform theme " << qgetenv("QT_QPA_PLATFORMTHEME").constData() << " did not make the desktop dark";
    }
    TfrmMainSorrel& window = startWindow();
    auto* views = control<QTabWidget>(window, "pagViews");
    control<QLineEdit>(window, "txtSourceTag1")->setText(QStringLiteral("robotics"));
    control<QLineEdit>(window, "txtUserName")->setText(QStringLiteral("demo"));

    constexpr int kList = TfrmMainSorrel::kListTabIndex;
    constexpr int kCloud = TfrmMainSorrel::kCloudTabIndex;
    struct TPart
    {
        const char* name;
        int tab;
        int inset;
    };
    const TPart parts[] = {
        {"txtSourceTag1", kList, 3}, // an edit with its text
        {"txtUserName", kList, 3}, // a login edit, its stars
        {"lblUserName", kList, 0}, // a label on the cream window
        {"cmdClearQuery", kList, 3}, // a gradient command
        {"cmdNestedTagsDelimiterHelp", kList, 3}, // a push button
        {"frameHelpInstructionsLite_list", kList, 2},
        {"frameHelpInstructionsLite_cloud", kCloud, 2},
    };
    for (const TPart& part : parts) {
        views->setCurrentIndex(part.tab);
        pumpEvents();
        const TContrast contrast = contrastInside(*control<QWidget>(window, part.name), part.inset);
        EXPECT_GE(contrast.ground, 170) << part.name;
        EXPECT_LE(contrast.ink, 100) << part.name;
    }
    views->setCurrentIndex(kList);
    pumpEvents();
    for (const QWidget* part : {static_cast<QWidget*>(views->tabBar()),
                                static_cast<QWidget*>(control<QTreeView>(window, "listTags")->header())}) {
        const TContrast contrast = contrastInside(*part, 2);
        EXPECT_GE(contrast.ground, 170) << part->metaObject()->className();
        EXPECT_LE(contrast.ink, 100) << part->metaObject()->className();
    }
    if (const char* folder = std::getenv("BRINDLE_WINDOW_SHOTS"))
        window.grab().save(QString("%1/look-%2.png").arg(folder, qEnvironmentVariable("QT_QPA_PLATFORMTHEME", "qt")));
}

} // namespace
} // namespace brindle
