// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/ViewerMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"
#include "tagcloud/CvxMath.h"

namespace brindle {

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;
constexpr long double kSteeringCenter = 5.0L;

} // namespace

long double calcDeltaTheta(std::int32_t milliseconds, long double velocity)
{
    // Degrees per minute are divided by 60000 ms per minute: 500 ms at 2 rpm gives 500 × 720 /
    // 60000 = 6 degrees.
    return milliseconds * (velocity * 360.0L) / 60000.0L;
}

std::int32_t diffMilliseconds(TDateTime past, TDateTime now)
{
    // Equal times give 0; only a past later than now raises.
    if (now - past < 0.0)
        throw EBrindleError("diffMilliseconds", "The past date is greater than the current date (NOW).");
    return roundedTimeBetween(past, now, kMillisecondsPerDay);
}

std::int32_t steeringPercent(std::int32_t offset, std::int32_t half)
{
    if (half == 0)
        raiseDivisionByZero();
    // The offset is widened to long long so the lowest int32 cannot overflow; offsets -29 to 29
    // give 0.
    if (std::abs(static_cast<long long>(offset)) < kSteeringDeadZone)
        return 0;
    // The division is done in long double: offset 150 of half 300 gives 50, not an integer
    // quotient of 0.
    return truncToInt32(static_cast<long double>(offset) / half * 100.0L);
}

std::int32_t steeringSpeed(std::int32_t percent)
{
    return truncToInt32(compressAroundCenterValue(kSteeringCenter, percent, 0.0L));
}

std::int32_t keyboardStepPercent(std::int32_t step)
{
    // The smallest percentage of each speed from 6 up; 0 stands still.
    static constexpr std::array<std::int32_t, kKeyboardSteps + 1> kPercents{0, 6, 8, 13, 26, 60};
    // Steps beyond 5 either way keep the last entry, so -7 gives -60.
    const std::int32_t magnitude = std::min(std::abs(step), kKeyboardSteps);
    const std::int32_t percent = kPercents[static_cast<std::size_t>(magnitude)];
    return step < 0 ? -percent : percent;
}

std::string selectedTagStatus(std::string_view tagText)
{
    std::string status = " Selected Tag: ";
    status.reserve(status.size() + tagText.size());
    for (const char c : tagText)
        status.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return status;
}

} // namespace brindle
