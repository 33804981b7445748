// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "tagcloud/TagView.h"
#include "tagcloud/ViewerMath.h"

namespace brindle {
namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;

TEST(ViewerMathTime, DeltaThetaAndMillisecondsRoundingHalvesToEven)
{
    // 10 revolutions per minute over 50 ms is 3 degrees; the sign follows the velocity.
    EXPECT_DOUBLE_EQ(static_cast<double>(calcDeltaTheta(50, 10.0L)), 3.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(calcDeltaTheta(50, -10.0L)), -3.0);
    EXPECT_EQ(calcDeltaTheta(0, 10.0L), 0.0L);

    const TDateTime day = 46'000.0;
    EXPECT_EQ(diffMilliseconds(day, day), 0);
    EXPECT_EQ(diffMilliseconds(day, day + 50.0 / kMillisecondsPerDay), 50);
    // Exact halves in a day count near zero: 2.5 goes down to 2, 3.5 up to 4.
    EXPECT_EQ(diffMilliseconds(0.0, 2.5 / kMillisecondsPerDay), 2);
    EXPECT_EQ(diffMilliseconds(0.0, 3.5 / kMillisecondsPerDay), 4);
    EXPECT_EQ(raisedMessage([&] { diffMilliseconds(day, day - 1.0 / kMillisecondsPerDay); }),
              "(diffMilliseconds) The past date is greater than the current date (NOW).");
    // Thirty days of milliseconds do not fit 32 bits.
    EXPECT_FALSE(raisedMessage([&] { diffMilliseconds(day, day + 30.0); }).empty());
}

// The main window's display is 939 x 393: half sizes 469 and 196.
TEST(ViewerMathSteering, PointerOffsetsOnTheMainWindowsDisplay)
{
    struct Case
    {
        std::int32_t offset;
        std::int32_t half;
        std::int32_t percent;
        std::int32_t speed;
    };
    const std::vector<Case> cases{
        {469, 469, 100, 10}, // pointer at the left edge
        {-469, 469, -100, -10}, // at the right edge (938)
        {196, 196, 100, 10}, // at the top
        {0, 196, 0, 0}, // on the center line
        {30, 469, 6, 6}, // just outside the dead zone: 6.4 percent
        {29, 469, 0, 0}, // just inside it
        {-29, 469, 0, 0},       {-30, 469, -6, -6}, {60, 469, 12, 7},
        {120, 469, 25, 8},      {281, 469, 59, 9},  {282, 469, 60, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(steeringPercent(c.offset, c.half), c.percent) << c.offset << " of " << c.half;
        EXPECT_EQ(steeringSpeed(c.percent), c.speed) << c.percent;
    }
    EXPECT_FALSE(raisedMessage([] { steeringPercent(40, 0); }).empty());
}

TEST(ViewerMathSteering, KeyboardStepsGiveEachSpeedInTurnAndStopAtTheEdge)
{
    const std::vector<std::int32_t> speeds{0, 6, 7, 8, 9, 10, 10, 10};
    for (std::int32_t step = 0; step < static_cast<std::int32_t>(speeds.size()); ++step) {
        EXPECT_EQ(steeringSpeed(keyboardStepPercent(step)), speeds[static_cast<std::size_t>(step)]) << step;
        EXPECT_EQ(steeringSpeed(keyboardStepPercent(-step)), -speeds[static_cast<std::size_t>(step)]) << -step;
    }
}

TEST(ViewerMathStatus, RaisesOnlyTheLettersAToZ)
{
    EXPECT_EQ(selectedTagStatus("robotics"), " Selected Tag: ROBOTICS");
    EXPECT_EQ(selectedTagStatus("caf\xC3\xA9"), " Selected Tag: CAF\xC3\xA9");
    EXPECT_EQ(selectedTagStatus("Proj-budget 2024/q1"), " Selected Tag: PROJ-BUDGET 2024/Q1");
    EXPECT_EQ(selectedTagStatus(""), " Selected Tag: ");
}

TEST(TagViewHelpers, FreshDefaultAndConvertedViews)
{
    TTagView view{"x", "Verdana", clRed};
    newTagView(view);
    EXPECT_EQ(view, (TTagView{"", "(none)", kNoFontColor}));
    EXPECT_EQ(TTagView{}, view);
    defaultTagView(view);
    EXPECT_EQ(view, (TTagView{"", "(none)", clBlue}));

    TDynamicTagViewArray views{TTagView{}};
    stringArrayToTagViewArray({"alpha", "beta"}, clBlack, "Arial", views);
    EXPECT_EQ(views, (TDynamicTagViewArray{{"alpha", "Arial", clBlack}, {"beta", "Arial", clBlack}}));
    stringArrayToTagViewArray({}, clBlack, "Arial", views);
    EXPECT_TRUE(views.empty());
}

} // namespace
} // namespace brindle
