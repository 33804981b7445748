// SPDX-License-Identifier: GPL-3.0-or-later
// The notes store's reads that a window or a command waits for: the account's tag names
// (100,000 tags, must take well under 100 ms), straight from the store and as a search
// fetches them (getTagsSimple through the notes client access and its automation object),
// and a search by tag; and a login's check for an unknown name and for a wrong password.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/AppFolders.h"
#include "common/AppPathsIni.h"
#include "evernote/Evernote.h"
#include "localclient/store/NotesStore.h"

namespace brindle {
namespace {

constexpr int kTags = 100000;
constexpr int kTagsPerNote = 5;

// One store, made on first use: an account whose notes carry kTags different tags.
class TBenchStore
{
public:
    TBenchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindle-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_folder = pattern;
        // The store and App Paths where the program looks for them, in a folder of our own.
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        TAppPathsIni().registerProgram("ENScript.exe", GetModulePathName());
        TAppPathsIni().registerProgram("Evernote.exe", GetModulePathName());
        const std::string enex = m_folder + "/Tags.enex";
        writeEnex(enex);
        m_store = std::make_unique<TNotesStore>(TNotesStore::defaultPath());
        m_store->addAccount("bench", "bench password");
        m_store->importEnex("bench", enex);
    }
    ~TBenchStore()
    {
        m_store.reset();
        std::filesystem::remove_all(m_folder);
    }
    TBenchStore(const TBenchStore&) = delete;
    TBenchStore& operator=(const TBenchStore&) = delete;

    static TNotesStore& store()
    {
        static TBenchStore instance;
        return *instance.m_store;
    }

private:
    static void writeEnex(const std::string& path)
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<en-export>\n";
        for (int note = 0; note < kTags / kTagsPerNote; ++note) {
            out << "<note><title>Note " << note << "</title><content><![CDATA[<en-note>text</en-note>]]></content>"
                << "<created>20240101T000000Z</created>";
            for (int tag = 0; tag < kTagsPerNote; ++tag)
                out << "<tag>Project " << note * kTagsPerNote + tag << " Status</tag>";
            out << "</note>\n";
        }
        out << "</en-export>\n";
    }

    std::string m_folder;
    std::unique_ptr<TNotesStore> m_store;
};

void BM_TagNames100k(benchmark::State& state)
{
    TNotesStore& store = TBenchStore::store();
    for (auto _ : state) {
        const std::vector<std::string> names = store.tagNames("bench");
        if (names.size() != kTags)
            state.SkipWithError("wrong number of tags");
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_TagNames100k)->Unit(benchmark::kMillisecond);

void BM_GetTagsSimple100k(benchmark::State& state)
{
    TBenchStore::store();
    TEvernoteWindowsAPI evernote(createPlatformEvernoteAccess());
    evernote.Initialize("bench", "bench password");
    TDynamicStringArray names;
    for (auto _ : state) {
        evernote.getTagsSimple(names);
        if (names.size() != kTags)
            state.SkipWithError("wrong number of tags");
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_GetTagsSimple100k)->Unit(benchmark::kMillisecond);

void BM_FindNotesByTag(benchmark::State& state)
{
    TNotesStore& store = TBenchStore::store();
    const TNoteQuery query = parseNoteQuery("tag:\"PROJECT 4711 status\"");
    for (auto _ : state) {
        const std::vector<TNoteSummary> notes = store.findNotes("bench", query);
        if (notes.size() != 1)
            state.SkipWithError("wrong number of notes");
        benchmark::DoNotOptimize(notes.data());
    }
}
BENCHMARK(BM_FindNotesByTag)->Unit(benchmark::kMicrosecond);

// A login's check for an unknown name against one for a wrong password: the two must take
// the same time, or the time would tell which account names exist.
void BM_CheckLogin(benchmark::State& state)
{
    TNotesStore& store = TBenchStore::store();
    const std::string name = state.range(0) == 0 ? "nobody" : "bench";
    const TLoginCheck expected = state.range(0) == 0 ? TLoginCheck::UnknownUser : TLoginCheck::WrongPassword;
    for (auto _ : state)
        if (store.checkLogin(name, "wrong password") != expected)
            state.SkipWithError("unexpected login result");
    state.SetLabel(state.range(0) == 0 ? "unknown user" : "wrong password");
}
BENCHMARK(BM_CheckLogin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindle
