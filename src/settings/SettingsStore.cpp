// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include <optional>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/TextHelpers.h"
#include "settings/LoginCipher.h"
#include "settings/SecretStore.h"

namespace brindle {

namespace {

// Joins user name and password in the weakly enciphered login. loadEncipheredLogin splits the
// deciphered text at the first one, so "alice~pa~ss" gives user "alice" and password "pa~ss".
constexpr std::string_view kLoginSeparator = "~";

std::string withIniExtension(std::string_view name)
{
    // Only a dot after the last folder separator counts as an extension: "cfg\app.conf" becomes
    // "cfg\app.ini", "cfg.d\app" becomes "cfg.d\app.ini" and "app" becomes "app.ini".
    const std::size_t folderEnd = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd);
    return std::string(hasExtension ? name.substr(0, dot) : name) + ".ini";
}

TIniFile settingsFile()
{
    // A fresh TIniFile on the default settings file for each call, so no routine here keeps file
    // state from one call to the next.
    return TIniFile(IniFileName(""));
}

std::string requireControlName(std::string_view routine, std::string_view controlName)
{
    // The trimmed name is also the key that is used, so " txtSourceTag1 " and "txtSourceTag1"
    // share one stored value.
    std::string name = Trim(controlName);
    if (name.empty())
        throw EBrindleError(routine, "The edit control is unassigned.");
    return name;
}

} // namespace

std::string IniFileName(std::string_view name)
{
    const std::string baseDirectory = GetBaseDirectory("");
    if (name.empty())
        return baseDirectory + GetModulePrimaryFileName() + ".ini";
    return baseDirectory + withIniExtension(name);
}

void validateIniVarName(std::string_view routineName, std::string& varName)
{
    // The caller's by-value key is trimmed in place, so the read or write that follows uses the
    // trimmed key.
    varName = Trim(varName);
    if (varName.empty())
        throw EBrindleError(routineName, "The INI file variable name is empty.");
}

void quickSaveIniVar(std::string_view section, std::string key, std::string_view value)
{
    validateIniVarName("quickSaveIniVar", key);
    settingsFile().writeString(section, key, value);
}

std::string quickLoadIniVar(std::string_view section, std::string key, std::string_view defaultValue)
{
    validateIniVarName("quickLoadIniVar", key);
    return settingsFile().readString(section, key, defaultValue);
}

void quickSaveIniVar_integer(std::string_view section, std::string key, std::int32_t value)
{
    validateIniVarName("quickSaveIniVar_integer", key);
    settingsFile().writeInteger(section, key, value);
}

std::int32_t quickLoadIniVar_integer(std::string_view section, std::string key, std::int32_t defaultValue)
{
    validateIniVarName("quickLoadIniVar_integer", key);
    return settingsFile().readInteger(section, key, defaultValue);
}

bool isIniVarStored(std::string_view section, std::string key)
{
    // No stored value can hold a line feed: only a missing key reads back as one.
    constexpr std::string_view kMissing = "\n";
    // The key passes through quickLoadIniVar, so it is trimmed there, and a blank key raises here
    // as well.
    return quickLoadIniVar(section, std::move(key), kMissing) != kMissing;
}

void SaveFormPosToIniFile(std::string_view section, const TFormPlacement& placement, TIniFile& iniFile)
{
    iniFile.writeInteger(section, "Top", placement.top);
    iniFile.writeInteger(section, "Left", placement.left);
    iniFile.writeInteger(section, "Height", placement.height);
    iniFile.writeInteger(section, "Width", placement.width);
}

bool LoadFormPosFromIniFile(std::string_view section, TFormPlacement& placement, TIniFile& iniFile, bool positionOnly)
{
    const std::int32_t top = iniFile.readInteger(section, "Top", 0);
    const std::int32_t left = iniFile.readInteger(section, "Left", 0);
    const std::int32_t height = iniFile.readInteger(section, "Height", 0);
    const std::int32_t width = iniFile.readInteger(section, "Width", 0);
    // Four stored zeros cannot be told apart from no entry, so such a placement also reads as
    // absent.
    if (top == 0 && left == 0 && height == 0 && width == 0)
        return false;
    placement.usesStoredPlacement = true;
    placement.top = top;
    placement.left = left;
    // With positionOnly the placement keeps its designed height and width.
    if (!positionOnly) {
        placement.height = height;
        placement.width = width;
    }
    return true;
}

namespace {

// Both load helpers raise under this routine name, so their errors read as coming from loading the
// login.
constexpr std::string_view kLoadLoginRoutine = "TfrmMainSorrel.loadLoginDetails";

// The user name whose password this settings file keeps in the secret store, if it keeps one.
std::optional<std::string> userNameInSecretStore(const TIniFile& iniFile)
{
    // A present marker with an empty user name still gives a value; only a missing marker yields
    // nullopt.
    if (iniFile.readString(kMiscSection, kLoginPasswordStoreKey, "").empty())
        return std::nullopt;
    return iniFile.readString(kMiscSection, kLoginUserNameKey, "");
}

std::string weakStorageNotice(std::string_view whyNot)
{
    // With whyNot "DPAPI did not protect the password (Windows error 5)" the notice ends with that
    // text followed by a full stop.
    return "The login is stored only weakly enciphered in the settings folder, since the desktop's secret store "
           "did not keep it: "
        + std::string(whyNot) + ".";
}

TLoginDetails loadEncipheredLogin(const std::string& stored)
{
    const std::string keyFileName = loginCipherKeyFileName();
    // This only reads the key. Unlike saving, loading never creates a key file.
    const std::optional<std::string> key = readLoginCipherKey(keyFileName);
    if (!key)
        throw EBrindleError(kLoadLoginRoutine,
                            "The stored login cannot be read: its key file \"" + keyFileName + "\" is missing.");
    // Reverses saveLoginDetails' steps: the stored value goes through loginCipherText before
    // decipherLogin.
    const std::string plainText = decipherLogin(loginCipherText(stored), *key);
    // Checked here so that text without a separator raises the bad-format error before any split.
    if (plainText.find(kLoginSeparator) == std::string::npos)
        throw EBrindleError(kLoadLoginRoutine, "Login details appear to be invalid.  Bad format.");
    TSplitOnceResult parts = SplitOnce(plainText, kLoginSeparator, true);
    return {std::move(parts.left), std::move(parts.right)};
}

TLoginDetails loadLoginFromSecretStore(const TIniFile& iniFile, std::string_view marker)
{
    // "dpapi:0A1B" gives store "dpapi" and text "0A1B". A marker without ":" is all store name
    // with empty text, which the Windows lookupSecret rejects as damaged.
    const std::size_t colon = marker.find(':');
    const std::string_view storeName = marker.substr(0, colon);
    if (storeName != secretStoreName())
        throw EBrindleError(kLoadLoginRoutine,
                            "The stored login's password is kept in a secret store (\"" + std::string(storeName)
                                + "\") that this system does not have; enter the login again.");
    const std::string_view settingsText = colon == std::string_view::npos ? "" : marker.substr(colon + 1);
    std::string userName = iniFile.readString(kMiscSection, kLoginUserNameKey, "");
    // The owner is rebuilt from the file name and the stored user name, as saveLoginDetails passed
    // them, since the DPAPI entropy contains the user name.
    std::optional<std::string> password = lookupSecret({iniFile.fileName(), userName}, settingsText);
    // A store holding nothing for the owner gives an empty password, and the user name is kept.
    return {std::move(userName), password ? std::move(*password) : std::string()};
}

} // namespace

TLoginSaveOutcome saveLoginDetails(const std::string& userName, const std::string& password)
{
    TIniFile iniFile = settingsFile();
    // The secret store is tried first; the weak cipher runs only when it does not keep the
    // password.
    const TSecretStoreResult stored = storeSecret({iniFile.fileName(), userName}, password);
    if (!stored.kept) {
        const std::string key = obtainLoginCipherKey(loginCipherKeyFileName());
        const std::string enciphered
            = loginIniValue(encipherLogin(userName + std::string(kLoginSeparator) + password, key));
        // The store keys go in the same update. Otherwise loadLoginDetails, which reads a present
        // marker before "randomizer", would ignore the new login.
        const TIniChange changes[]
            = {{kLoginKey, enciphered}, {kLoginUserNameKey, std::nullopt}, {kLoginPasswordStoreKey, std::nullopt}};
        iniFile.update(kMiscSection, changes);
        return {false, weakStorageNotice(stored.whyNot)};
    }
    // Read before the update below replaces the stored user name.
    const std::optional<std::string> previousUserName = userNameInSecretStore(iniFile);
    std::string marker(secretStoreName());
    // DPAPI gives "dpapi:" followed by the protected password in hex. A store returning no
    // settings text leaves just its name.
    if (!stored.settingsText.empty())
        marker += ":" + stored.settingsText;
    const TIniChange changes[]
        = {{kLoginUserNameKey, userName}, {kLoginPasswordStoreKey, marker}, {kLoginKey, std::nullopt}};
    iniFile.update(kMiscSection, changes);
    // Runs only after the new marker is written, and only when the user name changed. The DPAPI
    // clearSecret does nothing, since its blob lived in the value just replaced.
    if (previousUserName && *previousUserName != userName)
        clearSecret({iniFile.fileName(), *previousUserName});
    return {true, {}};
}

TLoginDetails loadLoginDetails()
{
    const TIniFile iniFile = settingsFile();
    // A marker takes precedence, so a "randomizer" value left beside it is never read.
    const std::string marker = iniFile.readString(kMiscSection, kLoginPasswordStoreKey, "");
    if (!marker.empty())
        return loadLoginFromSecretStore(iniFile, marker);
    const std::string stored = iniFile.readString(kMiscSection, kLoginKey, "");
    if (stored.empty())
        return {};
    return loadEncipheredLogin(stored);
}

void saveQueryTag(std::string_view controlName, std::string_view text)
{
    // A blank control name raises before the settings file is touched.
    quickSaveIniVar(kMiscSection, requireControlName("TfrmMainSorrel.saveQueryTag", controlName), text);
}

std::string loadQueryTag(std::string_view controlName)
{
    return quickLoadIniVar(kMiscSection, requireControlName("TfrmMainSorrel.loadQueryTag", controlName), "");
}

void saveNestedTagsDelimiter(std::string_view text)
{
    quickSaveIniVar(kMiscSection, std::string(kNestedTagsDelimiterControlName), text);
}

std::string loadNestedTagsDelimiter()
{
    return quickLoadIniVar(kMiscSection, std::string(kNestedTagsDelimiterControlName), "");
}

void saveLastActiveTabIndex(std::int32_t tabIndex)
{
    quickSaveIniVar_integer(kMiscSection, std::string(kViewsTabControlName), tabIndex);
}

std::int32_t loadLastActiveTabIndex()
{
    // 0 when the key is missing or is not a decimal integer.
    return quickLoadIniVar_integer(kMiscSection, std::string(kViewsTabControlName), 0);
}

} // namespace brindle
