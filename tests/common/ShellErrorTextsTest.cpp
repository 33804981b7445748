// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's failure texts, the same on every system: built into the Linux and the Windows test
// programs alike.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/Shell.h"

namespace brindle {
namespace {

// ShellExecuteError maps each listed code to a fixed text. Codes without an entry, here 1, 33 and
// -1, give "No error.".
TEST(ShellExecuteError, Texts)
{
    // The named constants kShellArgumentsTooLong and kNoDocumentOpener are looked up by value
    // alongside the plain numeric codes, so their texts are pinned here as well.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "The operating system is out of memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied access to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .exe file is invalid (non-Win32\xC2\xAE .exe or error in .exe image)."},
        {kShellArgumentsTooLong,
         "The file name, address or parameters are too long for the system to pass to the program that opens "
         "them."},
        {kNoDocumentOpener, "No program to open web pages and documents was found."},
        {26, "A sharing violation occurred."},
        {27, "The file name association is incomplete or invalid."},
        {28, "The DDE transaction could not be completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
        {31,
         "There is no application associated with the given file name extension. This error will also be "
         "returned if you attempt to print a file that is not printable."},
        {32, "The specified dynamic-link library was not found."},
        {1, "No error."},
        {33, "No error."},
        {-1, "No error."},
    };
    // Every pair is checked even after a mismatch, and streaming the code into the failure message
    // shows which entry differed.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ShellExecuteError(code), text) << code;
}

} // namespace
} // namespace brindle
