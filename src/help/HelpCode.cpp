// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpCode.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/CommandLine.h"
#include "common/FileIO.h"
#include "common/FileSystemCalls.h"
#include "common/PlatformFolders.h"
#include "common/Shell.h"
#include "common/SystemError.h"
#include "common/UserMessagePresenter.h"
#include "common/Version.h"

namespace brindle {

namespace {

// The program-wide state of this unit: the two expressions and the two caches.
struct THelpCodeState
{
    TRef<TRegExprHolder> rtfBodyRegex;
    TRef<TRegExprHolder> includeFileRegex;
    std::string substVarFileCache;
    std::string appVersionCache;
};

THelpCodeState*& helpCodeState()
{
    static THelpCodeState* state = nullptr;
    return state;
}

THelpCodeState& state()
{
    THelpCodeState* current = helpCodeState();
    if (current == nullptr)
        throw EBrindleError("HelpCode", "The help documents' regular expressions have not been created.");
    return *current;
}

// An assembled document never grows beyond this: an include directive or a placeholder written
// a million times, each replaced by a long body, would otherwise take all memory.
constexpr std::size_t kMaxAssembledBytes = std::size_t{128} << 20;
// The bytes that the include directives of one document may cost: each meeting of a directive
// reads its file and, where the file has a body, makes a pass over the whole text.
constexpr std::size_t kMaxIncludeWorkBytes = std::size_t{1} << 30;
// What opening and searching a file costs beyond its bytes, so that a small file named a
// million times is bounded too.
constexpr std::size_t kIncludeReadCost = std::size_t{64} << 10;

[[noreturn]] void raiseTooLarge(std::string_view routine)
{
    throw EBrindleError(
        routine, "The help document would grow larger than " + std::to_string(kMaxAssembledBytes >> 20) + " MB.");
}

// At least the number of code points of `text`, so that no occurrence of it is shorter in
// bytes: continuation bytes of UTF-8 are not counted.
std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return count > 0 ? count : 1;
}

bool fitsAfterReplacing(std::size_t textSize, std::size_t occurrences, std::size_t replacementSize)
{
    return replacementSize == 0
        || occurrences <= (kMaxAssembledBytes - std::min(textSize, kMaxAssembledBytes)) / replacementSize;
}

// ReplaceString that refuses to build a text larger than kMaxAssembledBytes. The cheap bound
// (every stretch of the text an occurrence) settles almost every call; otherwise the
// occurrences are counted by removing them first.
std::string replaceWithinLimit(const std::string& text, std::string_view search, std::string_view replacement,
                               std::string_view routine)
{
    const std::size_t searchLength = codePointCount(search);
    if (!fitsAfterReplacing(text.size(), text.size() / searchLength, replacement.size())) {
        const std::string without = ReplaceString(text, search, {});
        const std::size_t occurrences = (text.size() - without.size()) / searchLength;
        if (!fitsAfterReplacing(without.size(), occurrences, replacement.size()))
            raiseTooLarge(routine);
    }
    return ReplaceString(text, search, replacement);
}

// The size of the regular file (or link to one) at the path; none for folders, missing paths
// and paths holding a NUL byte, which no file name can hold (the system would read the path
// only up to it).
std::optional<std::size_t> regularFileSize(const std::string& path)
{
    struct stat info = {};
    if (path.find('\0') != std::string::npos || sys::stat(path, info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

bool isExistingFile(const std::string& path)
{
    return regularFileSize(path).has_value();
}

bool findRtfBody(const std::string& text, std::string& body)
{
    if (!mayHoldRtfBody(text) || !rtfBodyRegex().Exec(text))
        return false;
    body = rtfBodyRegex().GetMatch(1);
    return true;
}

// The part of the text an include directive can be found in: up to the last ")%". Every
// directive ends there or earlier; an opening one after it would be searched to the end of the
// text in vain, once for each.
std::string_view includeSearchText(std::string_view text)
{
    const std::size_t lastEnd = text.rfind(")%");
    return lastEnd == std::string_view::npos ? std::string_view{} : text.substr(0, lastEnd + 2);
}

// An included file's body, trimmed and without a closing "\\par", so that the directive
// stays within the paragraph it was written in.
bool findIncludedBody(const std::string& path, std::string& body)
{
    if (!findRtfBody(loadStringFromFile(path), body))
        return false;
    body = Trim(body);
    if (body.ends_with("\\par"))
        body.resize(body.size() - 4);
    return true;
}

void showHelpMessage(const std::string& text)
{
    userMessagePresenter().showMessage(text);
}

} // namespace

void initializeHelpCode()
{
    if (helpCodeState() != nullptr)
        return;
    auto fresh = std::make_unique<THelpCodeState>();
    fresh->rtfBodyRegex = new TRegExprHolder("(?si)\\{.*?\\\\viewkind.*?\\\\fs\\d+(.*?)\\}");
    fresh->includeFileRegex = new TRegExprHolder("%INCLUDE_FILE\\((.*?)\\)%");
    helpCodeState() = fresh.release();
}

void finalizeHelpCode()
{
    delete std::exchange(helpCodeState(), nullptr);
}

IRegExprHolder& rtfBodyRegex()
{
    return *state().rtfBodyRegex;
}

IRegExprHolder& includeFileRegex()
{
    return *state().includeFileRegex;
}

// The expression matches where a '{', "\viewkind", "\fs" with a digit, and a '}' follow one
// another (letter case ignored). Where it cannot match, the engine backtracks through every
// combination of those pieces, a time that grows with a power of the text's size; where it
// can, it matches at the first '{' in one pass. So the engine only runs where it will match.
bool mayHoldRtfBody(std::string_view text)
{
    std::size_t at = text.find('{');
    if (at == std::string_view::npos)
        return false;
    const std::size_t viewkind = asciiFindIgnoreCase(text.substr(at + 1), "\\viewkind");
    if (viewkind == std::string_view::npos)
        return false;
    at += 1 + viewkind + 9;
    for (;;) {
        const std::size_t fontSize = asciiFindIgnoreCase(text.substr(at), "\\fs");
        if (fontSize == std::string_view::npos)
            return false;
        at += fontSize + 3;
        if (at < text.size() && text[at] >= '0' && text[at] <= '9')
            return text.find('}', at + 1) != std::string_view::npos;
    }
}

std::string buildFullPathToFilename(std::string_view folder, std::string_view fileName)
{
    if (platform::isAbsoluteFolder(folder))
        return std::string(folder) + std::string(fileName);
    return GetBaseDirectory({}) + std::string(folder) + std::string(fileName);
}

// Every meeting of a directive, the first or a later one, reads its file and replaces the
// directive again: a body included since the last meeting may have brought it back. The work
// limit bounds what repeated and self-including directives cost.
std::string processIncludeFiles(const std::string& text, std::string_view folder)
{
    constexpr std::string_view routine = "HelpCode::processIncludeFiles";
    IRegExprHolder& regex = includeFileRegex();
    std::string result = text;
    std::size_t work = 0;
    const auto charge = [&work, routine](std::size_t bytes) {
        work += std::min(bytes, kMaxIncludeWorkBytes);
        if (work > kMaxIncludeWorkBytes)
            throw EBrindleError(routine, "The help document has too many include directives for its size.");
    };
    for (bool found = regex.Exec(includeSearchText(text)); found; found = regex.ExecNext()) {
        if (regex.getNumMatches() != 1)
            throw EBrindleError(routine,
                                "Invalid sub-expression match count: " + std::to_string(regex.getNumMatches()));
        const std::string directive = regex.GetMatch(0);
        const std::string path = buildFullPathToFilename(folder, regex.GetMatch(1));
        const std::optional<std::size_t> fileSize = regularFileSize(path);
        if (!fileSize)
            // A NUL byte would end the message where it stands, naming another file.
            throw EBrindleError(
                routine, "Include file does not exist: " + ReplaceString(path, std::string_view("\0", 1), "\\0"));
        charge(*fileSize + kIncludeReadCost);
        std::string body;
        if (!findIncludedBody(path, body))
            continue;
        charge(result.size());
        result = replaceWithinLimit(result, directive, body, routine);
    }
    return result;
}

std::string loadSubstVarFromFile(std::string_view folder, std::string_view label, bool reload)
{
    if (label != kTechSupportForumLabel)
        // This message alone breaks the line after the routine's name.
        throw EBrindleError("(loadSubstVarFromFile)\r\n --> Invalid substitution variable label: "
                            + std::string(label));
    THelpCodeState& current = state();
    if (current.substVarFileCache.empty() || reload) {
        const std::string path = buildFullPathToFilename(folder, kSubstitutionFileName);
        if (!isExistingFile(path))
            throw EBrindleError("loadSubstVarFromFile",
                                "Could not find the substitution variable file named : " + path + "\r\n");
        current.substVarFileCache = loadStringFromFile(path);
    }
    std::string body;
    if (!findRtfBody(current.substVarFileCache, body))
        throw EBrindleError(
            "(loadSubstVarFromFile)\r\n --> RTF body extraction failed for substitution variable label: "
            + std::string(label));
    return Trim(body);
}

std::string doStandardSubstitutions(const std::string& text, std::string_view folder, bool reload)
{
    constexpr std::string_view routine = "HelpCode::doStandardSubstitutions";
    THelpCodeState& current = state();
    if (current.appVersionCache.empty())
        current.appVersionCache = getEXEVersionInfoAsString({});
    std::string result = replaceWithinLimit(text, "%EXE_NAME_ONLY%", exeFileNameOnly(), routine);
    result = replaceWithinLimit(result, "%INSTALL_DIR%", escapeBackslashes(GetBaseDirectory({})), routine);
    if (!getCommandLineArg(kAzureSwitch))
        result = replaceWithinLimit(result, kTechSupportForumLabel,
                                    loadSubstVarFromFile(folder, kTechSupportForumLabel, reload), routine);
    return replaceWithinLimit(result, "%APPLICATION_CURRENT_VERSION%", current.appVersionCache, routine);
}

std::string processHelpDocument(const std::string& path, const TDynamicNameValuePairArray& pairs,
                                std::string_view folder, bool reload)
{
    // The program-wide pair list is empty in this program; the caller's pairs come first.
    const TDynamicNameValuePairArray merged = mergeNameValuePairArray(pairs, {});
    std::string text = processIncludeFiles(loadStringFromFile(path), folder);
    text = doStandardSubstitutions(text, folder, reload);
    for (const TNameValuePair& pair : merged)
        text = replaceWithinLimit(text, pair.name, pair.value, "HelpCode::processHelpDocument");
    return text;
}

std::string getHelpDocumentFilename(const IHelpTextBox& textBox)
{
    const TStringHolder* holder = textBox.getDocumentNameHolder();
    return holder != nullptr ? holder->text() : std::string();
}

void loadInstructions(IHelpTextBox& textBox, const TDynamicNameValuePairArray& pairs, const std::string& name,
                      std::string_view folder, bool reload)
{
    const std::string path = buildFullPathToFilename(folder, name);
    if (!isExistingFile(path) || (!reload && getHelpDocumentFilename(textBox) == name))
        return;
    textBox.setRichText(processHelpDocument(path, pairs, folder, reload));
    textBox.setDocumentNameHolder(std::make_unique<TStringHolder>(name));
    textBox.setHint(name);
    showScrollBarsOnMemoIfRequired_NPM(&textBox);
}

void setInstructionsFile(IHelpTextBox& textBox, std::string_view folder, const std::string& name,
                         const TDynamicNameValuePairArray& pairs)
{
    const std::string path = buildFullPathToFilename(folder, name);
    std::string failedPart;
    if (const int errnum = makeFoldersOwnerOnly(folderOfFile(path), failedPart); errnum != 0)
        throw EBrindleError("setInstructionsFile",
                            "Cannot create the folder of " + path + ": " + systemErrorText(errnum));
    if (!isExistingFile(path))
        StringToFile(kEmptyDocumentText, path);
    loadInstructions(textBox, pairs, name, folder, false);
}

void reloadInstructions(IHelpTextBox& textBox, std::string_view folder, const TDynamicNameValuePairArray& pairs)
{
    const std::string name = getHelpDocumentFilename(textBox);
    if (!name.empty())
        loadInstructions(textBox, pairs, name, folder, true);
}

void editInstructions(const IHelpTextBox& textBox, std::string_view folder)
{
    const std::string name = getHelpDocumentFilename(textBox);
    if (name.empty()) {
        showHelpMessage("The help box does not have a document associated with it currently.");
        return;
    }
    // The document the panel shows, created and loaded at the same path: WordPad on Windows where
    // it is installed, else the application associated with .rtf files (on Linux through the
    // desktop's opener). It is opened as a document even when its execute bit is set, never run.
    shellEditDocument(buildFullPathToFilename(folder, name));
}

void showScrollBarsOnMemoIfRequired_NPM(const IHelpTextBox* textBox)
{
    if (textBox == nullptr || !textBox->hasScrollBarsBoth())
        throw EBrindleError("showScrollBarsOnMemoIfRequired_NPM",
                            "Current setting of ScrollBars property is not ssBoth.");
}

void seedHelpDocuments(const std::string& defaultsFolder)
{
    namespace fs = std::filesystem;
    const std::string helpFolder = GetBaseDirectory({}) + std::string(kHelpFolder);
    std::string failedPart;
    if (const int errnum = makeFoldersOwnerOnly(helpFolder, failedPart); errnum != 0)
        throw EBrindleError("seedHelpDocuments",
                            "Cannot create the help folder " + helpFolder + ": " + systemErrorText(errnum));
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(sys::fsPath(defaultsFolder), error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".rtf")
            continue;
        // Never overwrites: copying fails with "file exists" when the user has one.
        std::error_code copyError;
        fs::copy_file(entry.path(), sys::fsPath(helpFolder) / entry.path().filename(), fs::copy_options::none,
                      copyError);
        if (copyError && copyError != std::errc::file_exists)
            throw EBrindleError("seedHelpDocuments",
                                "Cannot copy " + sys::utf8Path(entry.path()) + ": " + copyError.message());
    }
    if (error)
        throw EBrindleError("seedHelpDocuments", "Cannot read the folder " + defaultsFolder + ": " + error.message());
}

} // namespace brindle
