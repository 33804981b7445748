#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "localclient/store/NotesStore.h"

namespace brindle::notestest {

struct TTestNote
{
    TTestNote(std::string title_, std::vector<std::string> tags_ = {})
        : title(std::move(title_))
        , tags(std::move(tags_))
    {
    }
    TTestNote& withCreated(std::string value) { return created = std::move(value), *this; }
    TTestNote& withUpdated(std::string value) { return updated = std::move(value), *this; }
    TTestNote& withContent(std::string value) { return content = std::move(value), *this; }

    std::string title;
    std::vector<std::string> tags;
    std::string created = "20240101T000000Z";
    std::string updated; // left out of the file when empty
    std::string content = "<en-note><div>text</div></en-note>";
};

inline std::string xmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

inline std::string enexNote(const TTestNote& note)
{
    std::string xml = "<note><title>" + xmlEscaped(note.title) + "</title>\n<content><![CDATA[" + note.content
        + "]]></content>\n<created>" + note.created + "</created>\n";
    if (!note.updated.empty())
        xml += "<updated>" + note.updated + "</updated>\n";
    for (const std::string& tag : note.tags)
        xml += "<tag>" + xmlEscaped(tag) + "</tag>\n";
    return xml
        + "<note-attributes><author>a</author></note-attributes>\n"
          "<resource><data encoding=\"base64\">iVBORw0KGgoAAAANSUhEUg==</data><mime>image/png</mime>"
          "</resource>\n</note>\n";
}

inline constexpr const char* kEnexHead
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE en-export SYSTEM \"http://xml.evernote.com/pub/evernote-export3.dtd\">\n"
      "<en-export export-date=\"20240301T101010Z\" application=\"Test\">\n";

inline std::string enexDocument(const std::vector<TTestNote>& notes)
{
    std::string xml = kEnexHead;
    for (const TTestNote& note : notes)
        xml += enexNote(note);
    return xml + "</en-export>\n";
}

// A fresh store in a temporary folder with the account "alice".
class NotesStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_store = std::make_unique<TNotesStore>(storePath(), TNotesStore::TOpenMode::CreateIfMissing, options());
        m_store->addAccount("alice", "correct horse");
    }

    virtual TNotesStoreOptions options() const { return {}; }

    std::string storePath() const { return m_folder.path() + "/notes.sqlite"; }

    std::string writeEnex(const std::string& name, const std::string& xml) const
    {
        const std::string path = m_folder.path() + "/" + name;
        StringToFile(xml, path);
        return path;
    }

    TImportSummary import(const std::string& name, const std::vector<TTestNote>& notes)
    {
        return m_store->importEnex("alice", writeEnex(name, enexDocument(notes)));
    }

    std::vector<std::string> titles(const std::string& query = "") const
    {
        std::vector<std::string> result;
        for (const TNoteSummary& note : m_store->findNotes("alice", parseNoteQuery(query)))
            result.push_back(note.title);
        return result;
    }

    TempFolder m_folder;
    std::unique_ptr<TNotesStore> m_store;
};

} // namespace brindle::notestest
