// SPDX-License-Identifier: GPL-3.0-or-later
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

std::string createUniqueID()
{
    std::uint64_t high = guidGenerator()();
    std::uint64_t low = guidGenerator()();
    // Clears bits 12 to 15 of `high` and sets them to 4. Those bits are the top digit of the third
    // group printed below (`high & 0xFFFF`), so every ID reads "{........-....-4...-".
    high = (high & ~0xF000ULL) | 0x4000ULL; // version 4: random
    // Forces the top two bits of `low` to binary 10, so the fourth group (`low >> 48`) always
    // starts with 8, 9, A or B.
    low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56); // RFC 4122 variant
    // 38 characters of text plus the terminating null that snprintf writes.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

// Every object gets a fresh ID and the current time, and its count starts at zero, so the creator
// must hold it in a TRef or call addRef.
TPostMessageUserData::TPostMessageUserData(std::string userMessage)
    : m_userMessage(std::move(userMessage))
    , m_creationDateTime(nowDateTime())
    , m_id(createUniqueID())
{
}

std::int32_t TPostMessageUserData::getSecondsSinceCreation() const
{
    // Measured from the stored creation time, so a later setCreationDateTime moves the starting
    // point.
    return diffSecs(m_creationDateTime, nowDateTime());
}

void TPostMessageUserData::incRepostCount()
{
    // The increment goes through checkedAdd instead of `++` on the 32-bit count.
    m_repostCount = checkedAdd(m_repostCount, 1);
}

} // namespace brindle
