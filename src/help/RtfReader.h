#pragma once

#include <string>

#include "help/RtfParser.h"

class QTextDocument;

namespace brindle {

// Replaces the document's content by the text read as RTF, or, when the text is not RTF (does
// not begin with "{\rtf"), by the text itself as plain UTF-8 text. Input beyond
// rtf::kMaxInputBytes is not shown.
void setRtfText(QTextDocument& document, const std::string& text);

// Replaces the document's content by a parsed RTF document.
void fillDocument(QTextDocument& document, const rtf::TDocument& rtfDocument);

} // namespace brindle
