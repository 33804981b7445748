// SPDX-License-Identifier: GPL-3.0-or-later
// The ENEX reader on arbitrary files: an EBrindleError is the expected refusal, anything else
// (a crash, a sanitizer report, another exception, a hang) is a fault. Every few inputs the same
// file is also imported into a store, which must agree with the reader and stay as it was
// after a refused file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "common/BrindleError.h"
#include "common/TextHelpers.h"
#include "localclient/store/EnexReader.h"
#include "localclient/store/NotesStore.h"

namespace {

using namespace brindle;
using namespace brindle::fuzz;

// Small, so that the limit itself is reached by inputs and no input can claim much memory.
constexpr std::size_t kMaxContentBytes = 1024;
// An import writes to SQLite and is far slower than reading; one in this many inputs keeps
// the executions per second close to those of the reader alone.
constexpr std::uint64_t kImportEvery = 32;
constexpr const char* kAccount = "fuzz";
constexpr const char* kNotebook = "fuzz"; // named after the scratch file "fuzz.enex"

bool isTrimmed(std::string_view text)
{
    return TrimView(text).size() == text.size();
}

// What the reader promises about every note it hands over.
void checkNote(const TEnexNote& note)
{
    if (!isTrimmed(note.title) || !isTrimmed(note.created) || !isTrimmed(note.updated))
        propertyBroken("title and dates are trimmed", "title " + escaped(note.title));
    if (note.content.size() > kMaxContentBytes)
        propertyBroken("content within the limit", std::to_string(note.content.size()) + " bytes");
    for (const std::string& tag : note.tags)
        if (tag.empty() || !isTrimmed(tag))
            propertyBroken("tags are trimmed and never blank", "tag " + escaped(tag));
}

// The number of notes read, or nothing when the reader refused the file.
std::optional<std::int64_t> readNotes(const std::string& path)
{
    std::int64_t notes = 0;
    TEnexReadOptions options;
    options.maxContentBytes = kMaxContentBytes;
    try {
        readEnexFile(
            path,
            [&notes](const TEnexNote& note) {
                checkNote(note);
                ++notes;
            },
            options);
    } catch (const EBrindleError&) {
        return std::nullopt;
    }
    return notes;
}

TNotesStoreOptions storeOptions()
{
    TNotesStoreOptions options;
    options.maxNoteContentBytes = kMaxContentBytes;
    return options;
}

// A store in the scratch folder with one account, made at the first import.
struct TScratchStore
{
    TScratchStore()
        : notes(scratchPath("notes/notes.sqlite"), TNotesStore::TOpenMode::CreateIfMissing, storeOptions())
    {
        notes.addAccount(kAccount, "fuzz-password");
    }

    TNotesStore notes;
};

TNotesStore& store()
{
    static TScratchStore scratch;
    return scratch.notes;
}

std::size_t notebookNotes()
{
    return store().findNotes(kAccount, {{{TNoteQueryField::Notebook, kNotebook}}}).size();
}

// The import reads with the same limits, so it accepts exactly the files the reader accepts,
// with as many notes; a refused file leaves the notebook as the last accepted one made it.
void checkImport(const std::string& path, std::optional<std::int64_t> readerNotes)
{
    static std::size_t storedNotes = 0;
    std::optional<std::int64_t> imported;
    try {
        imported = store().importEnex(kAccount, path).notes;
    } catch (const EBrindleError&) {
        // A refusal is an outcome like any other; it must match the reader's, checked below.
    }
    if (imported != readerNotes)
        propertyBroken("the import accepts what the reader accepts, with as many notes",
                       "reader " + (readerNotes ? std::to_string(*readerNotes) : "refused") + ", import "
                           + (imported ? std::to_string(*imported) : "refused"));
    if (imported)
        storedNotes = static_cast<std::size_t>(*imported);
    if (notebookNotes() != storedNotes)
        propertyBroken("the notebook holds the notes of the last accepted file",
                       "found " + std::to_string(notebookNotes()) + ", expected " + std::to_string(storedNotes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::uint64_t inputs = 0;
    const std::string path = writeScratchFile("fuzz.enex", inputText(data, size));
    const std::optional<std::int64_t> notes = readNotes(path);
    if (++inputs % kImportEvery == 0)
        checkImport(path, notes);
    return 0;
}
