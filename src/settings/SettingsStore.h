// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/IniFile.h"

namespace brindle {

// The program's settings: one INI file in the per-user base directory. Every routine here opens
// the file, reads or writes what it needs and closes it again; nothing is cached, so two copies
// of the program share the file and the last write of a key wins. See TIniFile for how values
// are kept and what a missing or damaged file reads as.

inline constexpr std::string_view kMiscSection = "MISC";
inline constexpr std::string_view kMainFormSection = "frmMainSorrel";

// Keys under kMiscSection. The search terms, the delimiter and the tab are stored under the
// names of the main window's controls.
inline constexpr std::string_view kLoginKey = "randomizer";
// The login when its password is in the desktop's secret store: the user name as it is, and the
// store's name (secretStoreName), followed for a store that needs it by ":" and what lookupSecret
// needs (the DPAPI-protected password in hexadecimal). Neither gives the password back.
inline constexpr std::string_view kLoginUserNameKey = "loginUserName";
inline constexpr std::string_view kLoginPasswordStoreKey = "loginPasswordStore";
inline constexpr std::array<std::string_view, 3> kSourceTagControlNames
    = {"txtSourceTag1", "txtSourceTag2", "txtSourceTag3"};
inline constexpr std::string_view kNestedTagsDelimiterControlName = "txtNestedTagsDelimiter";
inline constexpr std::string_view kViewsTabControlName = "pagViews";
// An installation may keep the login's key file elsewhere (see loginCipherKeyFileName).
inline constexpr std::string_view kLoginCipherKeyFileKey = "loginCipherKeyFile";

// The settings file: with an empty name, <base directory><primary name>.ini; otherwise the base
// directory followed by the name with its extension replaced by ".ini".
std::string IniFileName(std::string_view name);

// Trims the key in place; raises "(<routineName>) The INI file variable name is empty." when
// nothing is left.
void validateIniVarName(std::string_view routineName, std::string& varName);

// One value each, in the file named by IniFileName(""). The key is trimmed first and must not
// be blank. The loads return the default when the file or the key is missing; the integer load
// also when the value is not a decimal integer.
void quickSaveIniVar(std::string_view section, std::string key, std::string_view value);
std::string quickLoadIniVar(std::string_view section, std::string key, std::string_view defaultValue);
void quickSaveIniVar_integer(std::string_view section, std::string key, std::int32_t value);
std::int32_t quickLoadIniVar_integer(std::string_view section, std::string key, std::int32_t defaultValue);
// Whether the file holds the key at all, whatever its value.
bool isIniVarStored(std::string_view section, std::string key);

// A window's outer position and size in pixels, and whether they come from the settings
// rather than the window's designed placement.
struct TFormPlacement
{
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
    bool usesStoredPlacement = false;

    bool operator==(const TFormPlacement&) const = default;
};

// Writes "Top", "Left", "Height" and "Width", in that order, under the window's section.
void SaveFormPosToIniFile(std::string_view section, const TFormPlacement& placement, TIniFile& iniFile);

// Reads the four values (0 when missing). All four 0 means nothing is stored: the placement is
// left alone and the result is false. Otherwise the placement is marked as stored, gets top and
// left and, unless positionOnly, height and width, and the result is true.
bool LoadFormPosFromIniFile(std::string_view section, TFormPlacement& placement, TIniFile& iniFile, bool positionOnly);

struct TLoginDetails
{
    std::string userName;
    std::string password;

    bool operator==(const TLoginDetails&) const = default;
};

// What saveLoginDetails did: kept the password in the desktop's secret store, or, when no store
// could take it, enciphered in the settings file; then weakStorageNotice says so and why, in
// words for the user.
struct TLoginSaveOutcome
{
    bool inSecretStore = false;
    std::string weakStorageNotice;
};

// Puts the password in the desktop's secret store (see SecretStore.h) and keeps under "MISC"
// only kLoginUserNameKey and kLoginPasswordStoreKey, removing any enciphered "randomizer" in
// the same write, so that no weak copy of the password stays; a password the store held for a
// previous user name of this settings file is removed from the store. When no store takes the
// password, stores user name + "~" + password enciphered under "randomizer" (in the form
// loginIniValue gives), making the key file on first use, and removes the two keys instead. The
// callers pass trimmed values.
TLoginSaveOutcome saveLoginDetails(const std::string& userName, const std::string& password);

// The stored login: in the secret store's form, the user name and the password the store gives
// (empty when the store holds none for it). In the enciphered form, the text split at its first
// "~" with both parts trimmed. Both empty when none is stored. Raises "(TfrmMainSorrel.
// loadLoginDetails) Login details appear to be invalid.  Bad format." when the deciphered text
// holds no "~", an error naming the key file when an enciphered login is stored but its key file
// is missing (no new key is made then: it could not read the login), and the store's error when
// the password is in a secret store that cannot be reached, refuses, or is not this system's.
TLoginDetails loadLoginDetails();

// The main window's edits and tab control, by control name. A blank control name stands for a
// missing control and raises "(TfrmMainSorrel.saveQueryTag) The edit control is unassigned."
// (or loadQueryTag). Texts are stored raw: untrimmed, empty ones too.
void saveQueryTag(std::string_view controlName, std::string_view text);
std::string loadQueryTag(std::string_view controlName);
void saveNestedTagsDelimiter(std::string_view text);
std::string loadNestedTagsDelimiter();
void saveLastActiveTabIndex(std::int32_t tabIndex);
// The stored index as it is (0 when none); the window decides what an index without a page means.
std::int32_t loadLastActiveTabIndex();

} // namespace brindle
