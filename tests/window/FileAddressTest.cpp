// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "window/FileAddress.h"

namespace brindle {
namespace {

TEST(FileAddress, KeepsThePathAndEncodesWhatAnAddressCannotHold)
{
    const struct
    {
        const char* path;
        const char* address;
    } cases[] = {
        {"/usr/share/brindle/tutorial/index.html", "file:///usr/share/brindle/tutorial/index.html"},
        {"/home/a b/#1/x.html", "file:///home/a%20b/%231/x.html"},
        {"/home/z\xC3\xB6\x65/x.html", "file:///home/z%C3%B6e/x.html"},
        {"C:\\Program Files\\Brindle\\tutorial\\index.html", "file:///C:/Program%20Files/Brindle/tutorial/index.html"},
    };
    // The path is streamed with each failure so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(fileAddress(c.path), c.address) << c.path;
}

} // namespace
} // namespace brindle
