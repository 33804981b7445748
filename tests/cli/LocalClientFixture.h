// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "FreshAppDataFolder.h"
#include "InProcessRun.h"
#include "cli/CommandLineInterface.h"
#include "common/AppPathsIni.h"
#include "common/FileIO.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

using TCliRun = TCommandRun;

// A private config folder (XDG_CONFIG_HOME) in which the local notes client is installed (App Paths name a
// real file) and holds the account "demo" (password "demo pw") with one imported notebook;
// commands run in this process with the standard input given.
class LocalClientFixture : public ::testing::Test
{
protected:
    void installClient(const std::vector<std::string>& tags)
    {
        const std::string tool = m_home.path() + "/brindle-notes";
        StringToFile("", tool);
        TAppPathsIni().registerProgram("ENScript.exe", tool);
        TAppPathsIni().registerProgram("Evernote.exe", tool);
        TNotesStore store(TNotesStore::defaultPath());
        store.addAccount("demo", "demo pw");
        const std::string file = m_home.path() + "/Demo.enex";
        StringToFile(enexDocument({TTestNote("All", tags).withContent("x")}), file);
        store.importEnex("demo", file);
    }

    static TCliRun run(std::vector<std::string> args, const std::string& input = "")
    {
        return runInProcess(runCommandLine, "brindle", std::move(args), input);
    }

    FreshAppDataFolder m_home;
};

} // namespace brindle
