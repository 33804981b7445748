// SPDX-License-Identifier: GPL-3.0-or-later
// Imports one ENEX file into a store, for measuring the speed and peak memory of a whole
// process (see import-bench.sh):
//
//   import_enex_driver STORE_FILE             creates the store with the account "bench"
//   import_enex_driver STORE_FILE ENEX_FILE   imports the file into that account
//
// The account is made in a run of its own: hashing its password takes 64 MiB for a moment,
// which would hide the import's own peak. Prints the notes, tags, seconds and megabytes per
// second of the import alone.

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "common/BrindleError.h"
#include "localclient/store/NotesStore.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: import_enex_driver STORE_FILE [ENEX_FILE]\n");
        return 2;
    }
    try {
        if (argc == 2) {
            brindle::TNotesStore(argv[1]).addAccount("bench", "bench password");
            return 0;
        }
        brindle::TNotesStore store(argv[1], brindle::TNotesStore::TOpenMode::MustExist);
        const auto start = std::chrono::steady_clock::now();
        const brindle::TImportSummary summary = store.importEnex("bench", argv[2]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double megabytes = static_cast<double>(std::filesystem::file_size(argv[2])) / 1e6;
        std::printf("notebook %s: %lld notes, %lld tags\n", summary.notebook.c_str(),
                    static_cast<long long>(summary.notes), static_cast<long long>(summary.newTags));
        std::printf("import: %.1f MB in %.2f s = %.1f MB/s\n", megabytes, seconds, megabytes / seconds);
    } catch (const brindle::EBrindleError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
