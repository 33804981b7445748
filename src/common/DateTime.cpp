// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"
#include "common/PosixOnWindows.h"

namespace brindle {

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1 January 1970 in days since 30 December 1899
constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;

// Seconds east of UTC in `local`, the local time of `seconds`.
double localOffsetSeconds(const std::tm& local, std::time_t seconds)
{
#ifdef _WIN32
    // _mkgmtime reads the local broken-down time as if it were UTC, so subtracting the true
    // seconds leaves the offset, 3600 at UTC+1; it takes a non-const pointer, hence the copy.
    std::tm copy = local;
    return static_cast<double>(::_mkgmtime(&copy) - seconds);
#else
    static_cast<void>(seconds);
    return static_cast<double>(local.tm_gmtoff);
#endif
}

} // namespace

TDateTime nowDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        throw EBrindleError("nowDateTime", "The local time is not available.");
    // This is the sub-second remainder between the clock and the whole second to_time_t gave, so
    // the result keeps the clock's fraction.
    const auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    const double localSeconds = static_cast<double>(seconds) + localOffsetSeconds(local, seconds) + fraction;
    // For example, 0 seconds at offset 0 gives 25569.0, and 43200 seconds (noon) add 0.5.
    return kUnixEpochDays + localSeconds / kSecondsPerDay;
}

std::int32_t roundedTimeBetween(TDateTime past, TDateTime current, double unitsPerDay)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double units = std::nearbyint((current - past) * unitsPerDay);
    // The negated comparison also sends NaN to the range error; the limit is reached by seconds at
    // about 24,855 days, since 2147483647 / 86400 ≈ 24855.1.
    if (!(units <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        raiseRangeError();
    return static_cast<std::int32_t>(units);
}

std::int32_t diffSecs(TDateTime past, TDateTime current)
{
    // A negative span is refused here, before rounding, since roundedTimeBetween does not check
    // it.
    if (current - past < 0.0)
        throw EBrindleError("diffSecs", "The past date is greater than the current date.");
    return roundedTimeBetween(past, current, kSecondsPerDay);
}

} // namespace brindle
