// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "FreshAppDataFolder.h"
#include "common/AppFolders.h"
#include "common/CommandLine.h"
#include "common/FileIO.h"
#include "help/HelpCode.h"

namespace brindle {

// A help box that keeps what it was given, for the help routines' tests.
class TFakeHelpTextBox : public IHelpTextBox
{
public:
    const TStringHolder* getDocumentNameHolder() const override { return m_holder.get(); }
    void setDocumentNameHolder(std::unique_ptr<TStringHolder> holder) override { m_holder = std::move(holder); }
    std::string getHint() const override { return m_hint; }
    void setHint(const std::string& hint) override { m_hint = hint; }
    void setRichText(const std::string& text) override
    {
        content = text;
        ++loads;
    }
    bool hasScrollBarsBoth() const override { return scrollBarsBoth; }

    std::string content;
    int loads = 0;
    bool scrollBarsBoth = true;

private:
    std::unique_ptr<TStringHolder> m_holder;
    std::string m_hint;
};

// A private base directory with a help folder, and the help code's expressions and caches,
// fresh for each test.
class HelpFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(helpFolder()); }
    void TearDown() override { clearCommandLineArguments(); }

    static std::string helpFolder() { return GetBaseDirectory({}) + std::string(kHelpFolder); }
    static std::string helpPath(const std::string& name) { return helpFolder() + name; }
    static void writeHelp(const std::string& name, const std::string& content)
    {
        StringToFile(content, helpPath(name));
    }
    // A document in the form a word processor writes, around `body`.
    static std::string rtfDocument(const std::string& body)
    {
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
               "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\f0\\fs20 "
            + body + "\r\n}\r\n";
    }
    static void useCommandLine(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        setCommandLineArguments(static_cast<int>(argv.size()), argv.data());
    }

    FreshAppDataFolder m_appData;
    THelpCodeScope m_helpCode;
};

} // namespace brindle
