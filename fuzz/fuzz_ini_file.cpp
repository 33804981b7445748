// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's reader on arbitrary files, and its writer on top of them: a value written
// reads back exactly, and writing one key changes no other setting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace {

using namespace brindle;
using namespace brindle::fuzz;

constexpr std::string_view kRoundTripKey = "fuzzRoundTrip";
constexpr std::size_t kMaxValueBytes = 1024;

// The settings the program reads, as text, integers read as integers.
std::vector<std::string> readSettings(const TIniFile& ini)
{
    std::vector<std::string> values;
    for (const std::string_view key : {kLoginKey, kNestedTagsDelimiterControlName, kLoginCipherKeyFileKey})
        values.push_back(ini.readString(kMiscSection, key, "(none)"));
    for (const std::string_view key : kSourceTagControlNames)
        values.push_back(ini.readString(kMiscSection, key, "(none)"));
    values.push_back(std::to_string(ini.readInteger(kMiscSection, kViewsTabControlName, -1)));
    for (const std::string_view key : {"Top", "Left", "Height", "Width"})
        values.push_back(std::to_string(ini.readInteger(kMainFormSection, key, -1)));
    return values;
}

std::string joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values)
        text += escaped(value) + " ";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = inputText(data, size);
    TIniFile ini(writeScratchFile("brindle.ini", text));
    const std::vector<std::string> before = readSettings(ini);

    // Any bytes a line can carry, drawn from the input so that they resemble the file's own.
    const std::string value = withoutBytes(text, std::string_view("\0\r\n", 3)).substr(0, kMaxValueBytes);
    ini.writeString(kMiscSection, kRoundTripKey, value);
    // A default that differs from the value, so that a lost key cannot pass for it.
    const std::string readBack = ini.readString(kMiscSection, kRoundTripKey, value + "?");
    if (readBack != value)
        propertyBroken("a value written reads back exactly", "wrote " + escaped(value) + ", read " + escaped(readBack));

    const std::vector<std::string> after = readSettings(ini);
    if (after != before)
        propertyBroken("writing one key changes no other setting",
                       "before " + joined(before) + "\nafter  " + joined(after));
    return 0;
}
