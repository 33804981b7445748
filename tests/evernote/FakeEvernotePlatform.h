// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/BrindleError.h"
#include "evernote/EvernotePlatform.h"
#include "evernote/NamedAutomationObject.h"

namespace brindle {

// What the platform was asked, kept apart from it: the platform dies with a half-built object.
struct FakePlatformLog
{
    std::vector<std::string> lookups;
    int automationUsers = 0;
};

// Stands in for the registry and the COM automation library, which this machine lacks. The
// App Paths entries are given by program name; file existence is the real file system's.
class FakeEvernotePlatform : public IEvernotePlatform
{
public:
    std::map<std::string, std::string> appPaths; // "ENScript.exe" -> path
    std::shared_ptr<FakePlatformLog> log = std::make_shared<FakePlatformLog>();
    bool automationStarts = true;
    std::function<std::shared_ptr<IEvernote>()> makeEvernote;

    std::string readAppPath(const std::string& keyPath) override
    {
        const std::string program = keyPath.substr(keyPath.rfind('\\') + 1);
        log->lookups.push_back(program);
        const auto found = appPaths.find(program);
        if (found == appPaths.end())
            throw EBrindleError("The key \"" + keyPath + "\" does not exist.");
        return found->second;
    }
    bool fileExists(const std::string& path) override { return std::filesystem::is_regular_file(path); }
    bool initializeAutomation() override
    {
        log->automationUsers += automationStarts ? 1 : 0;
        return automationStarts;
    }
    void uninitializeAutomation() override { --log->automationUsers; }
    std::shared_ptr<IEvernote> createEvernote() override { return makeEvernote(); }
};

using FakeTag = TNamedAutomationObject<ITag>;
using FakeNotebook = TNamedAutomationObject<INotebook>;

class FakeTagCollection : public ITagCollection
{
public:
    std::vector<std::u16string> names;
    std::optional<std::int32_t> countOverride;
    std::optional<std::int32_t> noItemAt; // the index whose call succeeds without an object

    std::int32_t Count() override { return countOverride.value_or(static_cast<std::int32_t>(names.size())); }
    std::shared_ptr<ITag> Item(std::int32_t index) override
    {
        if (index == noItemAt)
            return nullptr;
        return std::make_shared<FakeTag>(names.at(static_cast<std::size_t>(index - 1)));
    }
};

// An enumerator over given items; the result codes can be set to fail.
class FakeEnumerator : public IEnumVariant
{
public:
    std::vector<std::shared_ptr<IAutomationObject>> items;
    HResult resetResult = kS_OK;
    HResult nextFailure = kS_OK;
    std::size_t position = 0;

    HResult Reset() override
    {
        position = 0;
        return resetResult;
    }
    HResult Next(std::shared_ptr<IAutomationObject>& item) override
    {
        if (failed(nextFailure))
            return nextFailure;
        if (position >= items.size())
            return kS_FALSE;
        item = items[position++];
        return kS_OK;
    }
};

class FakeNotebookCollection : public INotebookCollection
{
public:
    std::shared_ptr<IAutomationObject> enumerator;
    std::shared_ptr<IAutomationObject> NewEnum() override { return enumerator; }
};

// The automation object: a login that succeeds or raises what it is told, and fixed collections.
class FakeEvernote : public IEvernote
{
public:
    std::function<void(const std::u16string&, const std::u16string&)> onLogin;
    std::vector<std::u16string> loginUsers;
    std::vector<std::u16string> loginPasswords;
    std::shared_ptr<FakeTagCollection> tags = std::make_shared<FakeTagCollection>();
    std::shared_ptr<FakeNotebookCollection> notebooks = std::make_shared<FakeNotebookCollection>();

    void Login(const std::u16string& userName, const std::u16string& password, std::int32_t flags) override
    {
        loginUsers.push_back(userName);
        loginPasswords.push_back(password);
        if (flags != 0)
            throw EOleError(kE_FAIL, "flags must be 0");
        if (onLogin)
            onLogin(userName, password);
    }
    std::shared_ptr<ITagCollection> Tags() override { return tags; }
    std::shared_ptr<INotebookCollection> Notebooks() override { return notebooks; }
};

} // namespace brindle
