// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/PostMessageUserData.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RaisedMessage.h"

namespace brindle {
namespace {

// Checks the helpers that travel with posted messages: the brace-enclosed upper-case GUID text
// from createUniqueID, whole-second differences between TDateTime day counts, the current local
// day count, and the reference-counted TPostMessageUserData. Date values count days as doubles, so
// one second is 1/86400 of a day. The reference tests hand a raw pointer out with detach and take
// it back with adopt. They also copy references on four threads to show the count returns to one.
constexpr double kSecond = 1.0 / 86400.0;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hexadecimal digits. Checked by hand:
// GCC 12 misreports std::regex's internals as uninitialized in the sanitizer build.
bool isGuidText(const std::string& text)
{
    const std::string shape = "{________-____-____-____-____________}";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        // Positions marked '_' in the shape need a digit or A-F, and every other position must
        // equal the shape's character, so lower-case hexadecimal fails.
        if (shape[i] == '_' ? !hexDigit : c != shape[i])
            return false;
    }
    return true;
}

TEST(UniqueIdTest, IsAFreshUpperCaseGuidEachTime)
{
    const std::string first = createUniqueID();
    const std::string second = createUniqueID();
    EXPECT_EQ(first.size(), 38u);
    EXPECT_TRUE(isGuidText(first)) << first;
    EXPECT_TRUE(isGuidText(second)) << second;
    // Ten digits in the first group make the text 40 characters long, so the size check alone
    // rejects it.
    EXPECT_FALSE(isGuidText("{0123456789-ABCD-EF01-2345-6789ABCDEF01}"));
    EXPECT_FALSE(isGuidText("{01234567-89ab-CDEF-0123-456789ABCDEF}"));
    EXPECT_NE(first, second);
}

TEST(DiffSecsTest, RoundsHalvesToEvenAndRefusesThePastAfterNow)
{
    const double base = 46000.0; // an ordinary day count, where doubles resolve well below a second
    EXPECT_EQ(diffSecs(base, base), 0);
    EXPECT_EQ(diffSecs(base, base + 90 * kSecond), 90);
    EXPECT_EQ(diffSecs(0.0, 2.5 * kSecond), 2);
    // 2.5 seconds gives 2 and 3.5 gives 4, so halves go to the even neighbour.
    EXPECT_EQ(diffSecs(0.0, 3.5 * kSecond), 4);
    EXPECT_EQ(raisedMessage([&] { diffSecs(base + kSecond, base); }),
              "(diffSecs) The past date is greater than the current date.");
    // 30000 days is 2,592,000,000 seconds, which diffSecs refuses with a range error rather than
    // returning.
    EXPECT_EQ(raisedMessage([] { diffSecs(0.0, 30000.0); }), "Range check error");
}

TEST(DateTimeTest, CountsDaysSinceTheEndOf1899InLocalTime)
{
    // 2000-01-01 is day 36526; any "now" lies well after it and before 2200.
    const TDateTime now = nowDateTime();
    EXPECT_GT(now, 36526.0);
    EXPECT_LT(now, 109575.0);
}

TEST(PostMessageUserDataTest, StartsFreshAndFreesItselfWithTheLastReference)
{
    const TDateTime before = nowDateTime();
    TRef<TPostMessageUserData> data(new TPostMessageUserData("TRegExprHolder"));
    EXPECT_EQ(data->refCount(), 1);
    EXPECT_EQ(data->getUserMessage(), "TRegExprHolder");
    EXPECT_EQ(data->getRepostCount(), 0);
    EXPECT_EQ(data->getPostedBy(), "");
    EXPECT_EQ(data->GetID().size(), 38u);
    EXPECT_GE(data->getCreationDateTime(), before);
    EXPECT_LE(data->getCreationDateTime(), nowDateTime());
    // The object was created moments ago, and whole-second rounding gives 0.
    EXPECT_EQ(data->getSecondsSinceCreation(), 0);
    EXPECT_TRUE(data->supportsInterface(kIID_IPostMessageUserData));

    // A reference that travels with a message is detached by the poster and adopted by the receiver.
    TRef<TPostMessageUserData> carried = data;
    TPostMessageUserData* inFlight = carried.detach();
    EXPECT_EQ(data->refCount(), 2);
    // detach left the count at 2 without releasing. The reference that adopt returns is a
    // temporary, released at the end of this statement, which brings the count back to 1.
    TRef<TPostMessageUserData>::adopt(inFlight);
    EXPECT_EQ(data->refCount(), 1);
}

TEST(PostMessageUserDataTest, CountsReleasesFromOtherThreads)
{
    TRef<TPostMessageUserData> data(new TPostMessageUserData("shared"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([copy = data]() mutable {
            for (int i = 0; i < 1000; ++i) {
                // Each iteration adds one reference and drops it again, 4000 times across the
                // threads; the count ends at 1 only if no increment or decrement is lost between
                // threads.
                TRef<TPostMessageUserData> more = copy;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(data->refCount(), 1);
}

} // namespace
} // namespace brindle
