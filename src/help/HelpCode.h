// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "common/TextHelpers.h"
#include "help/HelpTextBox.h"
#include "help/RegExprHolder.h"

namespace brindle {

// Help documents: RTF files in the help folder under the base directory. Before a document is
// shown, its include directives are replaced by the bodies of other RTF files, the standard
// placeholders by their values, and the caller's name/value pairs by theirs.
//
// Folders are given with a trailing separator. The panels pass kHelpFolder, under the base
// directory; an absolute folder (on Linux one beginning with '/', on Windows one holding a colon,
// as "D:\Help\" does: platform::isAbsoluteFolder) is taken as it stands, for the documents
// created, loaded and edited alike.

inline constexpr std::string_view kHelpFolder = "help/";
inline constexpr std::string_view kSubstitutionFileName = "global-substitution-tech-support-forum.rtf";
inline constexpr std::string_view kTechSupportForumLabel = "%TECH_SUPPORT_FORUM%";
inline constexpr std::string_view kEmptyDocumentText = "(EMPTY DOCUMENT)";

// The two program-wide regular expressions and the caches live from initializeHelpCode to
// finalizeHelpCode: the program entry holds a THelpCodeScope for its whole run. Using the
// routines below outside one raises an error.
void initializeHelpCode();
void finalizeHelpCode();

class THelpCodeScope
{
public:
    THelpCodeScope() { initializeHelpCode(); }
    ~THelpCodeScope() { finalizeHelpCode(); }
    THelpCodeScope(const THelpCodeScope&) = delete;
    THelpCodeScope& operator=(const THelpCodeScope&) = delete;
};

// "(?si)\{.*?\\viewkind.*?\\fs\d+(.*?)\}": the body of an RTF document.
IRegExprHolder& rtfBodyRegex();
// "%INCLUDE_FILE\((.*?)\)%": an include directive; group 1 is the file name.
IRegExprHolder& includeFileRegex();

// Whether rtfBodyRegex can match the text at all, found in one pass (the expression is only
// run where it will match; see HelpCode.cpp).
bool mayHoldRtfBody(std::string_view text);

std::string buildFullPathToFilename(std::string_view folder, std::string_view fileName);
std::string processIncludeFiles(const std::string& text, std::string_view folder);
std::string loadSubstVarFromFile(std::string_view folder, std::string_view label, bool reload);
std::string doStandardSubstitutions(const std::string& text, std::string_view folder, bool reload);
std::string processHelpDocument(const std::string& path, const TDynamicNameValuePairArray& pairs,
                                std::string_view folder, bool reload);

std::string getHelpDocumentFilename(const IHelpTextBox& textBox);
void loadInstructions(IHelpTextBox& textBox, const TDynamicNameValuePairArray& pairs, const std::string& name,
                      std::string_view folder, bool reload);
void setInstructionsFile(IHelpTextBox& textBox, std::string_view folder, const std::string& name,
                         const TDynamicNameValuePairArray& pairs);
void reloadInstructions(IHelpTextBox& textBox, std::string_view folder, const TDynamicNameValuePairArray& pairs);
// Opens the box's document for editing (shellEditDocument): WordPad on Windows where it is
// installed, else the application for RTF files.
void editInstructions(const IHelpTextBox& textBox, std::string_view folder);

// Raises an error unless the box has both scroll bars switched on; run after every load.
void showScrollBarsOnMemoIfRequired_NPM(const IHelpTextBox* textBox);

// Copies every .rtf file of `defaultsFolder` (the help documents installed with the program)
// into <base directory>/help/ where no file of that name exists yet, so that a user's edited
// document is never replaced. Creates the help folder when missing.
void seedHelpDocuments(const std::string& defaultsFolder);

} // namespace brindle
