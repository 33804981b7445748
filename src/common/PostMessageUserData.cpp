#include "common/PostMessageUserData.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"

namespace brindle {

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1 January 1970 in days since 30 December 1899
constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;

std::mt19937_64& guidGenerator()
{
    // Seeded once per thread from the operating system's entropy; GUIDs only need to differ.
    thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    return generator;
}

} // namespace

TDateTime nowDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        throw EBrindleError("nowDateTime", "The local time is not available.");
    const auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    const double localSeconds = static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff) + fraction;
    return kUnixEpochDays + localSeconds / kSecondsPerDay;
}

std::string createUniqueID()
{
    std::uint64_t high = guidGenerator()();
    std::uint64_t low = guidGenerator()();
    high = (high & ~0xF000ULL) | 0x4000ULL; // version 4: random
    low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56); // RFC 4122 variant
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

std::int32_t roundedTimeBetween(TDateTime past, TDateTime current, double unitsPerDay)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double units = std::nearbyint((current - past) * unitsPerDay);
    if (!(units <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        raiseRangeError();
    return static_cast<std::int32_t>(units);
}

std::int32_t diffSecs(TDateTime past, TDateTime current)
{
    if (current - past < 0.0)
        throw EBrindleError("diffSecs", "The past date is greater than the current date.");
    return roundedTimeBetween(past, current, kSecondsPerDay);
}

TPostMessageUserData::TPostMessageUserData(std::string userMessage)
    : m_userMessage(std::move(userMessage))
    , m_creationDateTime(nowDateTime())
    , m_id(createUniqueID())
{
}

std::int32_t TPostMessageUserData::getSecondsSinceCreation() const
{
    return diffSecs(m_creationDateTime, nowDateTime());
}

void TPostMessageUserData::incRepostCount()
{
    m_repostCount = checkedAdd(m_repostCount, 1);
}

} // namespace brindle
