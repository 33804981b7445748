// SPDX-License-Identifier: GPL-3.0-or-later
// Times how long a help panel takes to show large or heavily formatted documents: each document
// is loaded into a real panel on a shown window (QT_QPA_PLATFORM=offscreen) and painted once.
// Not a test; run by hand (`help_panel_timing [case...]`), it prints one line per document.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "FreshAppDataFolder.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "help/HelpCode.h"
#include "help/gui/FrameHelpInstructionsLite_unit.h"

namespace brindle {
namespace {

using TClock = std::chrono::steady_clock;

// Each case writes one generated document into the help folder under the panel's document name.
// main first prepares the Qt application, a fresh app-data folder, the help code's scope and the
// substitution file, and only then runs the chosen cases. timeCase builds a window holding a panel
// and waits for the window to be exposed before it starts the clock. It reads the clock once after
// Initialize and once after a repaint and event pass, and prints a caught load error in place of
// "shown", so the remaining cases still run.
const std::string kDocumentName = "frmMainSorrel-frameHelpInstructionsLite_cloud.rtf";
// The trailing space ends the last control word, so body text can follow directly; callers append
// the body and the closing brace.
const std::string kRtfHead = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 ";

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    // Reserving once keeps the 50 MB cases from reallocating as they grow.
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string boldSwitches(std::size_t count)
{
    return kRtfHead + repeated("\\b bold\\b0  x ", count) + "\\par\r\n}";
}

std::string links(std::size_t count)
{
    return kRtfHead + repeated("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{site}}} ", count)
        + "\\par\r\n}";
}

std::string manyParagraphs(std::size_t bytes)
{
    // Each line is 53 bytes, not 50, so the document comes out a little larger than asked: for 1
    // MB, 20,971 lines give about 1.11 MB.
    return kRtfHead + repeated("Some words of help text on a line of their own.\\par\r\n", bytes / 50) + "}";
}

std::string oneLine(std::size_t bytes)
{
    // The piece is exactly 10 bytes with no paragraph mark, so 1 MB gives 104,857 pieces
    // (1,048,570 bytes) on a single line.
    return repeated("help text ", bytes / 10);
}

struct TCase
{
    const char* name;
    // The folder ends in a separator, since writers append a file name to it directly.
    std::function<void(const std::string& helpFolder)> write;
};

double secondsSince(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// Loads the document into a fresh panel of the main window's shape and paints it.
void timeCase(const TCase& timed, const std::string& helpFolder)
{
    timed.write(helpFolder);
    QWidget form;
    form.setObjectName("frmMainSorrel");
    form.resize(973, 73);
    auto* panel = new TframeHelpInstructionsLite(&form);
    panel->setObjectName("frameHelpInstructionsLite_cloud");
    panel->setGeometry(0, 0, 973, 73);
    form.show();
    // A throw here is not caught in main, so a window that never shows ends the run instead of
    // timing a hidden panel.
    if (!QTest::qWaitForWindowExposed(&form))
        throw EBrindleError("(timeCase) The window was not shown.");
    const TClock::time_point start = TClock::now();
    std::string outcome = "shown";
    try {
        panel->Initialize();
    } catch (const EBrindleError& error) {
        outcome = error.what();
    }
    // This first reading covers Initialize alone; the printed second reading adds the repaint and
    // pending events.
    const double loaded = secondsSince(start);
    form.repaint();
    QCoreApplication::processEvents();
    // The message is cut to 90 characters to keep one line per case.
    std::printf("%-28s load %8.3f s, shown %8.3f s  %s\n", timed.name, loaded, secondsSince(start),
                outcome.substr(0, 90).c_str());
    std::fflush(stdout);
}

std::vector<TCase> cases()
{
    // The text is built only when a case runs, so cases left out never allocate their documents.
    const auto document = [](std::function<std::string()> make) {
        return [make](const std::string& folder) { StringToFile(make(), folder + kDocumentName); };
    };
    return {
        {"bold-1000", document([] { return boldSwitches(1000); })},
        {"bold-3000", document([] { return boldSwitches(3000); })},
        {"links-3000", document([] { return links(3000); })},
        {"paragraphs-1MB", document([] { return manyParagraphs(1 << 20); })},
        {"paragraphs-50MB", document([] { return manyParagraphs(50 << 20); })},
        {"plain-one-line-1MB", document([] { return oneLine(1 << 20); })},
        {"rtf-one-line-1MB", document([] { return kRtfHead + oneLine(1 << 20) + "}"; })},
        {"plain-one-word-1MB", document([] { return std::string(1 << 20, 'x'); })},
        {"rtf-one-word-1MB", document([] { return kRtfHead + std::string(1 << 20, 'x') + "}"; })},
        {"bodiless-include-50MB-x200",
         [](const std::string& folder) {
             // The file has no RTF body, and its 200 directives spell it with 0 to 199 "./"
             // prefixes, so each directive text differs while naming the same file.
             StringToFile(std::string(50 << 20, 'x'), folder + "big.rtf");
             std::string text;
             for (int spelling = 0; spelling < 200; ++spelling)
                 text += "%INCLUDE_FILE(" + repeated("./", static_cast<std::size_t>(spelling)) + "big.rtf)%";
             StringToFile(text, folder + kDocumentName);
         }},
    };
}

} // namespace
} // namespace brindle

int main(int argc, char** argv)
{
    using namespace brindle;
    QApplication application(argc, argv);
    const FreshAppDataFolder appData;
    const THelpCodeScope helpCode;
    // An empty name gives the help folder itself, under the base directory unless kHelpFolder is
    // absolute.
    const std::string helpFolder = buildFullPathToFilename(kHelpFolder, "");
    std::filesystem::create_directories(helpFolder);
    StringToFile(kRtfHead + "FORUM\\par\r\n}", helpFolder + std::string(kSubstitutionFileName));
    for (const TCase& timed : cases()) {
        // With no arguments every case runs; otherwise only those whose name equals some argument.
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::string(argv[i]) == timed.name;
        if (wanted)
            timeCase(timed, helpFolder);
    }
    return 0;
}
