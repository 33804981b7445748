// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include <optional>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/TextHelpers.h"
#include "settings/LoginCipher.h"

namespace brindle {

namespace {

constexpr std::string_view kLoginSeparator = "~";

std::string withIniExtension(std::string_view name)
{
    const std::size_t folderEnd = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd);
    return std::string(hasExtension ? name.substr(0, dot) : name) + ".ini";
}

TIniFile settingsFile()
{
    return TIniFile(IniFileName(""));
}

std::string requireControlName(std::string_view routine, std::string_view controlName)
{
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
    if (top == 0 && left == 0 && height == 0 && width == 0)
        return false;
    placement.usesStoredPlacement = true;
    placement.top = top;
    placement.left = left;
    if (!positionOnly) {
        placement.height = height;
        placement.width = width;
    }
    return true;
}

void saveLoginDetails(const std::string& userName, const std::string& password)
{
    const std::string key = obtainLoginCipherKey(loginCipherKeyFileName());
    quickSaveIniVar(kMiscSection, std::string(kLoginKey),
                    loginIniValue(encipherLogin(userName + std::string(kLoginSeparator) + password, key)));
}

TLoginDetails loadLoginDetails()
{
    const std::string stored = quickLoadIniVar(kMiscSection, std::string(kLoginKey), "");
    if (stored.empty())
        return {};
    const std::string keyFileName = loginCipherKeyFileName();
    const std::optional<std::string> key = readLoginCipherKey(keyFileName);
    if (!key)
        throw EBrindleError("TfrmMainSorrel.loadLoginDetails",
                            "The stored login cannot be read: its key file \"" + keyFileName + "\" is missing.");
    const std::string plainText = decipherLogin(loginCipherText(stored), *key);
    if (plainText.find(kLoginSeparator) == std::string::npos)
        throw EBrindleError("TfrmMainSorrel.loadLoginDetails", "Login details appear to be invalid.  Bad format.");
    TSplitOnceResult parts = SplitOnce(plainText, kLoginSeparator, true);
    return {std::move(parts.left), std::move(parts.right)};
}

void saveQueryTag(std::string_view controlName, std::string_view text)
{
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
    return quickLoadIniVar_integer(kMiscSection, std::string(kViewsTabControlName), 0);
}

} // namespace brindle
