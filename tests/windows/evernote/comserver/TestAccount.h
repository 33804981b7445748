// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

// The one account of the test notes server, shared by the server and the tests that log in to
// it. Names outside ASCII, one outside the Basic Multilingual Plane, and a duplicate tag show
// whether texts cross the COM boundary intact and in order.
namespace brindle::testserver {

inline constexpr std::u16string_view kUserName = u"zoë.tester";
inline constexpr std::u16string_view kPassword = u"pässwört 🔑";
inline constexpr std::array<std::u16string_view, 6> kTags
    = {u"Reise", u"Café", u"日本語", u"Ελλάδα", u"🐢 turtle", u"Reise"};
inline constexpr std::array<std::u16string_view, 3> kNotebooks = {u"Work", u"Privé", u"Ideen"};

// The server's class id in registry form, and the descriptions it gives for a refused login.
inline constexpr std::wstring_view kClassId = L"{B58F31CA-DF43-4BEF-B800-E0B0F99CFF84}";
inline constexpr std::wstring_view kUnknownUser = L"A syntax error occurred trying to evaluate a query string";
inline constexpr std::wstring_view kWrongPassword = L"An invalid field name was used in a query string";
inline constexpr long kLoginRefused = static_cast<long>(0x80040A01u);

// The environment variable that names the server's fault mode, read at every call:
//   login-bare            Login fails with E_FAIL and no error information
//   login-other           Login fails with another code and description
//   tags-bare             the tag list fails with RPC_E_DISCONNECTED and no error information
//   tag-null-name         the second tag's name is a null BSTR
//   count-exceeds-items   the tag count is two more than the tags, the extra items are null
//   index-beyond-fails    the tag count is one more than the tags, the extra item fails
//   notebooks-none        the notebook list succeeds without an object
//   enum-not-ienumvariant _NewEnum hands over an object without IEnumVARIANT
//   enum-reset-fails      the enumerator's Reset fails
//   enum-next-fails       the enumerator's Next fails
//   enum-item-not-notebook the enumerator delivers integers
inline constexpr const wchar_t* kFaultVariable = L"BRINDLE_TEST_SERVER_FAULT";

// The environment variable that names the file the stand-in command-line tool writes its
// command line to.
inline constexpr const wchar_t* kCommandLineRecordVariable = L"BRINDLE_TEST_COMMAND_LINE_RECORD";

} // namespace brindle::testserver
