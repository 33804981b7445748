// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brindle {

// An INI settings file read and written one value at a time. Nothing is kept in memory: every
// read loads the file, every write loads it, changes one value and replaces the whole file at
// once (a temporary file renamed over the old one, readable by its owner only), so a value
// written reaches the file before the call returns and a reader never sees half a file. A file
// that is a symbolic link stays one: the file it leads to is replaced. Comment lines are kept,
// those after the last entry too.
//
// Values are bytes kept as bytes: no character conversion, a comma is part of the value, and a
// value with leading or trailing blanks, or one that is itself enclosed in double quotes, is
// written inside one more pair of double quotes so that it reads back exactly. A value cannot
// hold a zero, line-feed or carriage-return byte: a line of the file cannot carry it, so such a
// write raises instead of storing something else. Section and key names compare without regard
// to ASCII case, as the platform's INI routines do.
//
// Reading: a file that is missing, empty, unreadable or not INI text gives the defaults.
// Writing: creates the file's folder (and its parents) readable by the owner only when missing.
// A file that exists but cannot be read is not replaced: the write raises, since replacing it
// would drop every other setting it holds. A readable file that is not INI text keeps whatever
// entries can be parsed from it and is otherwise replaced. Writers take an exclusive lock on
// the file's folder, so two processes updating different keys at once never lose one another's
// change; the last write of a key wins.
// One change of TIniFile::update: the key's new value, or the key's removal when there is none.
struct TIniChange
{
    std::string_view key;
    std::optional<std::string_view> value;
};

class TIniFile
{
public:
    explicit TIniFile(std::string fileName);

    const std::string& fileName() const { return m_fileName; }

    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // A value that is not a decimal integer in the 32-bit range (blanks around it allowed)
    // reads as the default.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // Raises an EBrindleError naming the file when the file cannot be written; it then holds
    // what it held before.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Several keys of one section changed in one replacement of the file, so that no reader and
    // no interrupted write ever sees some of them changed and others not. Removing a missing
    // key changes nothing.
    void update(std::string_view section, std::span<const TIniChange> changes);

private:
    std::string m_fileName;
};

// Creates the folder and any missing parents with mode 0700; folders that exist are left as
// they are. The settings folder holds the stored login and its key. Raises an EBrindleError
// naming the routine and the folder when a part of the path is not a folder or cannot be made.
void createFolderOwnerOnly(const std::string& folder, std::string_view routine);

} // namespace brindle
