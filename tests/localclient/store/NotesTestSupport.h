// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "localclient/store/NotesStore.h"

namespace brindle::notestest {

// A fresh store in a temporary folder with the account "alice".
class NotesStoreTest : public ::testing::Test
{
protected:
    // Runs before each test and gives it a new store in an empty folder; options() is virtual and
    // called here rather than in the constructor, so a derived fixture's override takes effect.
    void SetUp() override
    {
        m_store = std::make_unique<TNotesStore>(storePath(), TNotesStore::TOpenMode::CreateIfMissing, options());
        m_store->addAccount("alice", "correct horse");
    }

    // Default options; derived fixtures override this to open the store in other ways.
    virtual TNotesStoreOptions options() const { return {}; }

    std::string storePath() const { return m_folder.path() + "/notes.sqlite"; }

    std::string writeEnex(const std::string& name, const std::string& xml) const
    {
        const std::string path = m_folder.path() + "/" + name;
        StringToFile(xml, path);
        return path;
    }

    // Builds an ENEX document from the test notes, writes it under name, and imports it into the
    // account "alice".
    TImportSummary import(const std::string& name, const std::vector<TTestNote>& notes)
    {
        return m_store->importEnex("alice", writeEnex(name, enexDocument(notes)));
    }

    // Returns titles in the order findNotes gives them; the default empty query is passed through
    // parseNoteQuery like any other.
    std::vector<std::string> titles(const std::string& query = "") const
    {
        std::vector<std::string> result;
        for (const TNoteSummary& note : m_store->findNotes("alice", parseNoteQuery(query)))
            result.push_back(note.title);
        return result;
    }

    // Declared before m_store, so it is destroyed after it: the store is closed while its folder
    // still exists.
    TempFolder m_folder;
    std::unique_ptr<TNotesStore> m_store;
};

} // namespace brindle::notestest
