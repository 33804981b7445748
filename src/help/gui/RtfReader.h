// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "help/RtfParser.h"

class QTextDocument;

namespace brindle {

// Words longer than this are broken anywhere: with one of them the whole document wraps
// anywhere (its default text option), since wrapping at word boundaries would cost the square
// of the word's length. Other documents wrap at word boundaries, or anywhere in a word wider
// than the line.
inline constexpr std::size_t kMaxWrappedWordLength = 256;

// Replaces the document's content by the text read as RTF, or, when the text is not RTF (does
// not begin with "{\rtf"), by the text itself as plain UTF-8 text. Input beyond
// rtf::kMaxInputBytes is not shown. Sets the document's wrap mode (kMaxWrappedWordLength).
void setRtfText(QTextDocument& document, const std::string& text);

// Replaces the document's content by a parsed RTF document, laid out once at the end.
void fillDocument(QTextDocument& document, const rtf::TDocument& rtfDocument);

} // namespace brindle
