// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NotesTestSupport.h"
#include "localclient/store/EnexImport.h"
#include "localclient/store/SqliteDb.h"
#include "localclient/store/TagNames.h"

namespace brindle::notestest {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

TEST_F(NotesStoreTest, ImportKeepsTitlesDatesContentAndTagsAndSkipsResources)
{
    // Larger than the reader's chunk, so the content arrives in several pieces.
    const std::string longContent = "<en-note>" + std::string(300 * 1024, 'x') + "</en-note>";
    // The stored content must come back exactly as written: the escaped ampersand stays escaped
    // and the en-media element stays in place.
    const std::string enml = "<en-note><div>Caf\xC3\xA9 &amp; <b>bold</b></div><en-media hash=\"ab\"/></en-note>";
    std::string xml = enexDocument({
        TTestNote("Packing list", {"travel", "lists"})
            .withCreated("20240102T030405Z")
            .withUpdated("20240105T000000Z")
            .withContent(enml),
        TTestNote("No update date").withCreated("20240103T000000Z").withContent(longContent),
        TTestNote("Fish & <chips>", {"food"}).withCreated("20240104T000000Z"),
    });
    const std::string path = writeEnex("Travel.enex", xml);

    // Each callback gives bytes read so far and the file's total size. The last call must report
    // the whole file, so done equals total equals xml.size().
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    const TImportSummary summary = m_store->importEnex(
        "alice", path, [&](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); });
    EXPECT_EQ(summary.notebook, "Travel");
    EXPECT_EQ(summary.notes, 3);
    // Three new tags: travel, lists and food.
    EXPECT_EQ(summary.newTags, 3);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(std::uint64_t{xml.size()}, std::uint64_t{xml.size()}));

    // An empty query returns every note. The order here follows the update date, or the creation
    // date where there is none: 0105, then 0104, then 0103.
    const std::vector<TNoteSummary> notes = m_store->findNotes("alice", {});
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], (TNoteSummary{notes[0].id, "Packing list", "Travel", "20240102T030405Z", "20240105T000000Z"}));
    // A note without an update date has an empty string for it. The title's escaped characters
    // come back decoded.
    EXPECT_EQ(notes[1], (TNoteSummary{notes[1].id, "Fish & <chips>", "Travel", "20240104T000000Z", ""}));
    EXPECT_EQ(notes[2], (TNoteSummary{notes[2].id, "No update date", "Travel", "20240103T000000Z", ""}));
    EXPECT_EQ(m_store->noteContent(notes[0].id), enml);
    EXPECT_EQ(m_store->noteContent(notes[2].id), longContent);
    // Tags are listed in the order they were first seen.
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("travel", "lists", "food"));
    EXPECT_THAT(m_store->notebookNames("alice"), ElementsAre("Travel"));
    // An unknown id raises an error whose message starts with the routine name in parentheses.
    EXPECT_EQ(raisedMessage([&] { m_store->noteContent(notes[0].id + 100); }),
              "(TNotesStore.noteContent) There is no note " + std::to_string(notes[0].id + 100) + ".");
}

TEST_F(NotesStoreTest, TagsAreOnePerNameWithoutRegardToCaseFirstSpellingAndOrderWin)
{
    // Note "a" yields three tags. The padded Zeta is trimmed, the empty and whitespace-only names
    // are dropped, and the capital spelling of the first tag and "zeta" repeat existing ones. Note
    // "b" repeats alpha as ALPHA and adds one more tag, so 4 are new.
    const TImportSummary first
        = import("One.enex",
                 {TTestNote("a", {"Caf\xC3\xA9", "  Zeta ", "", " \t ", "CAF\xC3\x89", "zeta", "alpha"}),
                  TTestNote("b", {"ALPHA", "\xC3\x84rger"})});
    EXPECT_EQ(first.newTags, 4);
    // Only "beta" is new. The other two names match stored tags under case folding, and the stored
    // spellings stay as they were.
    const TImportSummary second = import("Two.enex", {TTestNote("c", {"\xC3\xA4RGER", "beta", "caf\xC3\xA9"})});
    EXPECT_EQ(second.newTags, 1);

    // The first spelling seen wins, trimmed of its surrounding spaces, and first-seen order holds
    // across files.
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("Caf\xC3\xA9", "Zeta", "alpha", "\xC3\x84rger", "beta"));
    // The note that named a tag twice, in two spellings, is found once.
    EXPECT_THAT(titles("tag:caf\xC3\x89"), ElementsAre("a", "c"));
    // Search by tag ignores case as well.
    EXPECT_THAT(titles("tag:ZETA"), ElementsAre("a"));
}

// One full Unicode case folding decides which names are one tag; a name of Unicode spaces alone
// is no tag, and such spaces around a name go.
TEST_F(NotesStoreTest, TagsAreOneUnderFullCaseFoldingAndSpacesAloneAreNoTag)
{
    import("One.enex",
           {TTestNote("a",
                      {"Stra\xC3\x9F"
                       "e",
                       "\xEF\xAC\x81le", "\xC4\xB0stanbul", "\xC2\xA0\xC2\xA0", "\xE3\x80\x80"}),
            TTestNote("b", {"STRASSE", "FILE", "\xC4\xB1stanbul", "ISTANBUL", "\xC2\xA0garden\xE3\x80\x80"})});
    // Note b's names that fold to the same key as note a's join those tags. Those that do not fold
    // together become tags of their own. The space-only names vanish and the padded name is
    // trimmed.
    EXPECT_THAT(m_store->tagNames("alice"),
                ElementsAre("Stra\xC3\x9F"
                            "e",
                            "\xEF\xAC\x81le", "\xC4\xB0stanbul", "\xC4\xB1stanbul", "ISTANBUL", "garden"));
    EXPECT_THAT(titles("tag:strasse"), ElementsAre("a", "b"));
    // The leading character in the quoted query is one of the spaces trimmed from names, so the
    // query still matches the tag under folding.
    EXPECT_THAT(titles("tag:\"\xE3\x80\x80"
                       "file\""),
                ElementsAre("a", "b"));
}

// A store of the first version keyed tags by a one-to-one folding, under which "Straße" and
// "STRASSE" were two tags: opening it re-keys every tag and merges them into the first one seen.
TEST_F(NotesStoreTest, AStoreOfTheFirstVersionIsReKeyedAndItsNowEqualTagsMerged)
{
    import("One.enex",
           {TTestNote("a",
                      {"Stra\xC3\x9F"
                       "e",
                       "plain"}),
            TTestNote("b", {"other", "plain"})});
    // Closes the store so the test can edit its file directly.
    m_store.reset();
    {
        TSqliteDb db(storePath(), std::chrono::milliseconds(1000), "test");
        // Recreates the first-version layout. Appending each tag's id to its key makes every key
        // unique, so no tags shared a key, and the schema version is set to 1.
        db.exec("UPDATE tags SET fold_key = upper(name) || '#' || id; PRAGMA user_version = 1");
        // Renames "other" so that a second tag exists which full folding makes equal to the first
        // one.
        db.exec("UPDATE tags SET name = 'STRASSE' WHERE name = 'other'");
    }
    // Opening a store that must already exist re-keys it. The renamed tag merges into the first
    // one, which note b now carries.
    m_store = std::make_unique<TNotesStore>(storePath(), TNotesStore::TOpenMode::MustExist);
    EXPECT_THAT(m_store->tagNames("alice"),
                ElementsAre("Stra\xC3\x9F"
                            "e",
                            "plain"));
    EXPECT_THAT(titles("tag:STRASSE"), ElementsAre("a", "b"));
    EXPECT_THAT(titles("tag:plain"), ElementsAre("a", "b"));
    TSqliteDb db(storePath(), std::chrono::milliseconds(1000), "test");
    TSqliteStatement version(db, "PRAGMA user_version");
    ASSERT_TRUE(version.step());
    // The schema version is 2 after the re-keying.
    EXPECT_EQ(version.columnInt(0), 2);
}

// Tags are kept precomposed (NFC), the form in which the search program and the window name
// them, and found in either form.
TEST_F(NotesStoreTest, DecomposedTagsArePrecomposedAndFoundInEitherForm)
{
    const std::string composed = "Caf\u00e9 cr\u00e8me";
    const std::string decomposed = "Cafe\u0301 cre\u0300me";
    // The decomposed spelling comes first, yet only one tag is created, and it is kept
    // precomposed.
    const TImportSummary summary = import("Menu.enex", {TTestNote("a", {decomposed}), TTestNote("b", {composed})});
    EXPECT_EQ(summary.newTags, 1);
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre(composed));
    for (const std::string& name : {composed, decomposed}) {
        EXPECT_THAT(titles("tag:\"" + name + "\""), ElementsAre("a", "b")) << name;
        // Both the store's own query reader and parseNoteQuery, used by titles, find both notes.
        EXPECT_EQ(m_store->findNotes("alice", m_store->readNoteQuery("alice", "tag:\"" + name + "\"")).size(), 2U)
            << name;
    }
}

TEST_F(NotesStoreTest, ReimportingAFileReplacesItsNotebooksNotes)
{
    import("Work.enex", {TTestNote("old 1", {"old", "kept", "only work"}), TTestNote("old 2", {"old"})});
    import("Home.enex", {TTestNote("home", {"old"})});
    // The upper-case extension still maps to the notebook Work, whose notes this import replaces.
    const TImportSummary again
        = m_store->importEnex("alice", writeEnex("Work.ENEX", enexDocument({TTestNote("new", {"KEPT", "fresh"})})));

    EXPECT_EQ(again.notebook, "Work");
    EXPECT_EQ(again.notes, 1);
    // "KEPT" matches the stored "kept", so only "fresh" is new.
    EXPECT_EQ(again.newTags, 1);
    EXPECT_THAT(m_store->notebookNames("alice"), ElementsAre("Home", "Work"));
    // Both old Work notes are gone; Home's note is untouched.
    EXPECT_THAT(titles(), ElementsAre("home", "new"));
    EXPECT_THAT(titles("tag:old"), ElementsAre("home"));
    EXPECT_THAT(titles("tag:kept"), ElementsAre("new"));
    // "only work" went with the notes that carried it.
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("old", "kept", "fresh"));
    // An empty Home.enex leaves Home with no notes, so "old" is carried by no note and goes.
    // Nothing is new.
    EXPECT_EQ(import("Home.enex", {}).newTags, 0);
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("kept", "fresh"));
    // Both names come back as new tags and are appended after the existing ones.
    EXPECT_EQ(import("Home.enex", {TTestNote("back", {"only work", "old"})}).newTags, 2);
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("kept", "fresh", "only work", "old"));
}

TEST_F(NotesStoreTest, TagsHoldingControlCharactersAreLeftOffTheirNotes)
{
    // Tab, CR and LF are the only C0 characters XML lets through; CR only as a reference.
    std::string xml = enexDocument({TTestNote("one", {"two\nlines", "fine", "tab\there", "cr@here"}),
                                    TTestNote("two", {"del\x7F", "TWO\nLINES", "c1\xC2\x85next", "ls\xE2\x80\xA8sep"}),
                                    TTestNote("three", {"two\nlines", "nbsp\xC2\xA0ok"})});
    // A literal CR would be normalized away by the XML parser; as a character reference it reaches
    // the tag name.
    xml.replace(xml.find("cr@here"), 7, "cr&#13;here");
    const TImportSummary summary = m_store->importEnex("alice", writeEnex("Odd.enex", xml));
    EXPECT_EQ(summary.notes, 3);
    // Only "fine" and the name with a no-break space are kept, since a no-break space is no
    // control character.
    EXPECT_EQ(summary.newTags, 2);
    // Names are listed once each, in the order met. Note three's repeat of "two\nlines" is not
    // listed again, but the upper-case spelling, an exact-spelling difference, is.
    EXPECT_THAT(summary.tagsLeftOff,
                ElementsAre("two\nlines", "tab\there", "cr\rhere", "del\x7F", "TWO\nLINES", "c1\xC2\x85next",
                            "ls\xE2\x80\xA8sep"));
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("fine", "nbsp\xC2\xA0ok"));
    // Every note is imported, minus the tags left off.
    EXPECT_THAT(titles(), ElementsAre("one", "three", "two"));
}

TEST(TagNames, ControlCharactersAreFoundAndShownAsEscapes)
{
    const std::vector<std::pair<std::string, std::string>> withControls = {
        {"two\nlines", "two\\nlines"},
        {"cr\r\t", "cr\\r\\t"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"esc\x1B[2J", "esc\\x1B[2J"},
        {"del\x7F", "del\\x7F"},
        {"c1\xC2\x85", "c1\\u0085"},
        {"\xC2\x9F", "\\u009F"},
        {"ls\xE2\x80\xA8ps\xE2\x80\xA9", "ls\\u2028ps\\u2029"},
        {"back\\slash\n", "back\\\\slash\\n"},
    };
    for (const auto& [name, visible] : withControls) {
        EXPECT_TRUE(holdsControlCharacter(name)) << visible;
        EXPECT_EQ(visibleTagName(name), visible);
    }
    // Non-breaking spaces are not controls, and a UTF-8 sequence cut off at the end is not
    // reported as one.
    for (const std::string name : {"plain", "Caf\xC3\xA9", "nbsp\xC2\xA0", "\xE2\x80\xAF", "bad\xC2", "bad\xE2\x80"})
        EXPECT_FALSE(holdsControlCharacter(name)) << name;
}

// A file's name becomes a notebook's name that shows on one line, as UTF-8.
TEST(TagNames, NotebookNamesFromFileNamesAreCleaned)
{
    // The notebook name is the base name minus an extension in any case. Controls are escaped as
    // in tag names, and each invalid UTF-8 byte becomes a replacement character, so the cut
    // two-byte sequence gives two. Decomposed text is precomposed, and a backslash stays single,
    // unlike in tag names.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/exports/Garden.enex", "Garden"},
        {"two\nlines.ENEX", "two\\nlines"},
        {"tab\there\r.enex", "tab\\there\\r"},
        {"c1\xC2\x85next.enex", "c1\\u0085next"},
        {"latin1 caf\xE9.enex", "latin1 caf\xEF\xBF\xBD"},
        {"cut\xE2\x80.enex", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Cafe\xCC\x81.enex", "Caf\xC3\xA9"},
        {"back\\slash.enex", "back\\slash"},
    };
    for (const auto& [file, notebook] : cases)
        EXPECT_EQ(notebookNameForFile(file), notebook) << file;
}

TEST_F(NotesStoreTest, AFileNamedWithALineEndBecomesANotebookOnOneLine)
{
    m_store->importEnex("alice", writeEnex("two\nlines.enex", enexDocument({TTestNote("one", {"fine"})})));
    // The notebook's name holds a backslash and "n" in place of the line end.
    EXPECT_THAT(m_store->notebookSummaries("alice"), ElementsAre(Field(&TNotebookSummary::name, "two\\nlines")));
}

// A store whose notes may hold 4 KiB, so that a test can exceed the limit cheaply.
class NotesStoreSmallLimitTest : public NotesStoreTest
{
protected:
    static constexpr std::size_t kLimit = 4096;
    // The fixture opens its store with these options, so this subclass's store caps note content
    // at kLimit.
    TNotesStoreOptions options() const override
    {
        TNotesStoreOptions small;
        small.maxNoteContentBytes = kLimit;
        return small;
    }
};

TEST_F(NotesStoreSmallLimitTest, NoteAtTheContentLimitIsImported)
{
    // Exactly kLimit bytes: the limit itself is allowed.
    const std::string content(kLimit, 'y');
    import("Big.enex", {TTestNote("full").withContent(content)});
    EXPECT_EQ(m_store->noteContent(m_store->findNotes("alice", {}).at(0).id), content);
}

// One malformed file: a label for failure output, the file's text, and the expected end of the
// error message.
struct BadFile
{
    const char* what;
    std::string body; // after a good note, in place of the rest of the file
    std::string expected;
};

// A well-formed note whose tag "fresh" is new to the store, so a rollback can be checked by its
// absence.
std::string goodNote()
{
    return enexNote(TTestNote("good", {"fresh"}));
}

// Each bad file replaces the notebook "Work" and brings a new tag in a good note before the
// fault: all of it must be undone.
TEST_F(NotesStoreSmallLimitTest, BadFilesAreRefusedWithFileAndLineAndChangeNothing)
{
    import("Work.enex", {TTestNote("before", {"kept"})});
    const std::string head = kEnexHead + goodNote(); // the faults start on line 11
    // One byte over the limit.
    const std::string bigNote = enexNote(TTestNote("Huge").withContent(std::string(kLimit + 1, 'z')));
    // Each expected text starts with the ENEX line where parsing stopped. The last two cases
    // replace the whole file rather than following the good note, so their lines are 2 and 1.
    const std::vector<BadFile> cases = {
        {"not well-formed", head + "<note><title>a</titel></note></en-export>", "line 11: mismatched tag"},
        {"control character", head + "<note><title>a\x01</title></note></en-export>",
         "line 11: not well-formed (invalid token)"},
        {"invalid character reference", head + "<note><title>&#1;</title></note></en-export>",
         "line 11: reference to invalid character number"},
        {"surrogate reference", head + "<note><title>&#xD800;</title></note></en-export>",
         "line 11: reference to invalid character number"},
        {"surrogate in UTF-8", head + "<note><title>\xED\xA0\x80</title></note></en-export>",
         "line 11: not well-formed (invalid token)"},
        {"truncated", head + "<note><title>cut", "line 11: no element found"},
        {"undefined entity", head + "<note><title>&nbsp;</title></note></en-export>",
         "line 11: the entity &nbsp; is not defined; only &amp; &lt; &gt; &quot; &apos; and character "
         "references such as &#160; are allowed."},
        {"note too large", head + bigNote + "</en-export>",
         "line 11: the note \"Huge\" has more than 4 KiB of content, the most a note may have."},
        {"markup too large", head + "<note a=\"" + std::string(300 * 1024, 'q') + "\"/></en-export>",
         "line 11: a single piece of markup is longer than 4 KiB."},
        {"other root", "<?xml version=\"1.0\"?>\n<html/>",
         "line 2: this is not a note export file: its first element is <html>, not <en-export>."},
        {"empty", "", "line 1: no element found"},
    };
    for (const BadFile& c : cases) {
        // Every case reuses the name Work.enex, so each import would replace the notebook Work.
        const std::string path = writeEnex("Work.enex", c.body);
        // The message is the routine tag, the quoted path, a comma, then the case's text.
        EXPECT_EQ(raisedMessage([&] { m_store->importEnex("alice", path); }),
                  "(TNotesStore.importEnex) \"" + path + "\", " + c.expected)
            << c.what;
        // After every refusal the old note and tag remain and "fresh" never appears: the whole
        // import was undone.
        EXPECT_THAT(titles(), ElementsAre("before")) << c.what;
        EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("kept")) << c.what;
    }
    // A file that cannot be opened is named with the system's error text.
    EXPECT_EQ(raisedMessage([&] { m_store->importEnex("alice", m_folder.path() + "/missing.enex"); }),
              "(TNotesStore.importEnex) Cannot open \"" + m_folder.path()
                  + "/missing.enex\": No such file or directory");
}

// Entities could expand a small file into gigabytes or pull in other files and web pages:
// every declaration is refused before anything is expanded or fetched.
TEST_F(NotesStoreTest, EntityDeclarationsAreRefused)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"entity bomb",
         "<!DOCTYPE en-export [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n<en-export><note><title>&c;</title></note>"
         "</en-export>"},
        {"external file",
         "<!DOCTYPE en-export [\n<!ENTITY a SYSTEM \"file:///etc/passwd\">\n]>\n"
         "<en-export><note><title>&a;</title></note></en-export>"},
        {"external page",
         "<!DOCTYPE en-export [\n<!ENTITY % a SYSTEM \"http://192.0.2.1/x.dtd\">\n%a;\n]>\n"
         "<en-export/>"},
    };
    for (const auto& [what, xml] : cases) {
        const std::string path = writeEnex("Bomb.enex", "<?xml version=\"1.0\"?>\n" + xml);
        // Every case fails at the declaration itself, so nothing is expanded and no external
        // reference is loaded.
        EXPECT_EQ(
            raisedMessage([&] { m_store->importEnex("alice", path); }),
            "(TNotesStore.importEnex) \"" + path
                + "\", line 3: the file declares the entity \"a\"; entity declarations are refused, since they can "
                  "make a file expand without limit or read other files.")
            << what;
    }
    // No notebook was created by any of the refused files.
    EXPECT_TRUE(m_store->notebookNames("alice").empty());
}

} // namespace
} // namespace brindle::notestest
