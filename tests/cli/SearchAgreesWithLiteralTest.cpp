// SPDX-License-Identifier: GPL-3.0-or-later
// `brindle search` end to end against a reference written straight from the scoring rules:
// the literal scorer, the quicksort as described, the report lines formatted with printf.
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiteralSoftScore.h"
#include "TempFolder.h"
#include "cli/CommandLineInterface.h"
#include "common/FileIO.h"

namespace brindle {
namespace {

// One stored result of the reference search; details hold the whole tag, not the part after a
// prefix.
struct Rec
{
    std::int32_t score;
    std::int32_t pct;
    std::string details;
};

// Compares the prefix ignoring case for ASCII letters only; other bytes, including high ones, must
// match exactly.
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    }
    return true;
}

// Sorts by percentage only, highest first; equal percentages compare as 0, so their order is left
// to the quicksort's moves.
int compare(const Rec& x, const Rec& y)
{
    return x.pct < y.pct ? 1 : x.pct > y.pct ? -1 : 0;
}

// Middle-pivot quicksort that recurses into the left part and loops over the right; it is not
// stable, so rows of equal percentage come out in the search's order only if every swap is the
// same.
void quickSort(std::vector<Rec>& list, long lo, long hi)
{
    long i;
    do {
        i = lo;
        long j = hi;
        // The pivot is copied because swaps can move the element at the middle index.
        const Rec pivot = list[static_cast<std::size_t>((lo + hi) / 2)];
        do {
            while (compare(list[static_cast<std::size_t>(i)], pivot) < 0)
                ++i;
            while (compare(list[static_cast<std::size_t>(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            quickSort(list, lo, j);
        lo = i;
    } while (i < hi);
}

// What the search should print and report, computed the slow, literal way.
std::pair<std::string, std::string> referenceSearch(const std::vector<std::string>& tags,
                                                    const std::vector<std::string>& terms, const std::string& delimiter)
{
    // Each trimmed, non-empty term is split at the first delimiter, the prefix keeping the
    // delimiter. For example "Per-rob" with "-" gives prefix "Per-" and term "rob"; a tag "per-
    // robot" then scores "robot", while a tag that is only the prefix is skipped.
    std::vector<Rec> stored;
    for (const std::string& rawTerm : terms) {
        std::string term(literal::trim(rawTerm));
        if (term.empty())
            continue;
        std::string prefix;
        const std::size_t at = delimiter.empty() ? std::string::npos : term.find(delimiter);
        if (at != std::string::npos) {
            prefix = term.substr(0, at + 1);
            term = term.substr(at + 1);
        }
        for (const std::string& tag : tags) {
            std::string text = tag;
            if (!prefix.empty()) {
                if (!startsWithIgnoringAsciiCase(tag, prefix))
                    continue;
                text = std::string(literal::trim(std::string_view(tag).substr(prefix.size())));
                if (text.empty())
                    continue;
            }
            const literal::Result r = literal::score(term, text, true, true);
            if (r.pctMaxScore >= 30)
                stored.push_back({r.score, r.pctMaxScore, tag});
        }
    }
    // Results are stored term by term in tag order before the one sort, so a tag can appear once
    // per term.
    if (!stored.empty())
        quickSort(stored, 0, static_cast<long>(stored.size()) - 1);

    std::string rows;
    std::string report = "Soft Score Redux report file\r\n\r\n";
    char line[64];
    for (std::size_t k = 0; k < stored.size(); ++k) {
        rows += std::to_string(stored[k].pct) + "\t" + stored[k].details + "\n";
        // The index is padded to five columns; the report uses "\r\n" line ends while rows use
        // "\n".
        std::snprintf(line, sizeof line, "[%5d] - Score(%d), PctMaxScore(%d), Details: ", static_cast<int>(k),
                      stored[k].score, stored[k].pct);
        report += line + stored[k].details + "\r\n";
    }
    report += "\r\n--- END REPORT ---\r\n";
    return {rows, report};
}

// The alphabet holds the delimiter, letters of "Per", a two-byte sequence and a lone high byte;
// bytes are picked singly, so the sequence also appears split or halved.
std::string randomText(std::mt19937& random, std::size_t maxLength)
{
    static const std::string alphabet = "abcAB rob-Per1\xC3\xA9\xFF";
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, maxLength)(random);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

TEST(SearchAgreesWithLiteral, RandomTagsTermsAndDelimiters)
{
    // A fixed seed makes the 25 rounds the same on each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(20261216);
    TempFolder folder;
    const std::string tagsPath = folder.path() + "/tags.txt";
    const std::string reportPath = folder.path() + "/SoftTags.txt";
    for (int round = 0; round < 25; ++round) {
        std::vector<std::string> tags;
        std::string file;
        for (int i = 0; i < 120; ++i) {
            std::string tag = (random() % 3 == 0 ? "Per-" : "") + randomText(random, 14);
            // Blank tags are left out of both the file and the list, and line ends alternate
            // between "\r\n" and "\n".
            if (literal::trim(tag).empty())
                continue; // blank lines are not tags
            file += tag + (random() % 2 ? "\r\n" : "\n");
            tags.push_back(tag);
        }
        StringToFile(file, tagsPath);
        std::vector<std::string> terms;
        for (std::size_t t = 1 + random() % 3; t > 0; --t)
            terms.push_back((random() % 2 ? "Per-" : "") + randomText(random, 8));
        const std::string delimiter = random() % 2 ? "-" : "";

        // "--" keeps terms starting with '-' from being read as options; an empty delimiter value
        // turns the split off, as in the reference.
        std::vector<std::string> args
            = {"brindle", "search", "--tags-file", tagsPath, "--report", reportPath, "--delimiter", delimiter, "--"};
        args.insert(args.end(), terms.begin(), terms.end());
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        std::ostringstream out, err;
        const int code = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);

        const auto [rows, report] = referenceSearch(tags, terms, delimiter);
        bool anyTerm = false;
        for (const std::string& t : terms)
            anyTerm = anyTerm || !literal::trim(t).empty();
        // When every term is blank the command must refuse with exit code 2, and nothing else is
        // compared.
        if (!anyTerm) {
            EXPECT_EQ(code, 2);
            continue;
        }
        ASSERT_EQ(code, 0) << err.str();
        EXPECT_EQ(out.str(), rows) << "round " << round;
        EXPECT_EQ(loadStringFromFile(reportPath), report) << "round " << round;
    }
}

} // namespace
} // namespace brindle
