// SPDX-License-Identifier: GPL-3.0-or-later
// The help box's RTF reader on arbitrary bytes: parsing never fails and gives a document whose
// indices, sizes and links keep their promises, which the QTextDocument builder then takes
// without complaint. Also: the one-pass test for an RTF body agrees with the regular expression.

#include <cstddef>
#include <cstdint>
#include <string>

#include <QGuiApplication>
#include <QTextDocument>

#include "FuzzSupport.h"
#include "help/HelpCode.h"
#include "help/RtfParser.h"
#include "help/gui/RtfReader.h"

namespace {

using namespace brindle;
using namespace brindle::fuzz;

bool isWebOrMailAddress(const std::string& address)
{
    std::string lower = address.substr(0, 8);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

void checkDocument(std::string_view text, const rtf::TDocument& document)
{
    std::size_t runs = 0;
    if (rtf::isRtf(text) && document.paragraphs.empty())
        propertyBroken("an RTF text gives at least one paragraph", escaped(text));
    if (document.paragraphs.size() > rtf::kMaxParagraphs)
        propertyBroken("at most kMaxParagraphs paragraphs", escaped(text));
    for (const rtf::TParagraph& paragraph : document.paragraphs) {
        runs += paragraph.runs.size();
        for (const rtf::TRun& run : paragraph.runs) {
            const rtf::TCharFormat& format = run.format;
            if (run.text.empty())
                propertyBroken("no run is empty", escaped(text));
            if (format.font < -1 || format.font >= static_cast<std::int32_t>(document.fontNames.size())
                || format.link < -1 || format.link >= static_cast<std::int32_t>(document.links.size()))
                propertyBroken("font and link indices lie in their tables", escaped(text));
            if (format.fontSizeHalfPoints < 1 || format.fontSizeHalfPoints > 3276)
                propertyBroken("font sizes are clamped", escaped(text));
        }
    }
    if (runs > rtf::kMaxRuns)
        propertyBroken("at most kMaxRuns runs", escaped(text));
    for (const std::string& link : document.links)
        if (!isWebOrMailAddress(link))
            propertyBroken("links are web or mail addresses only", escaped(link));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    static THelpCodeScope helpCode;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = inputText(data, size);
    checkDocument(text, rtf::parseRtf(text));

    // The expression backtracks polynomially where it cannot match: small inputs only.
    if (size <= 4096 && mayHoldRtfBody(text) != rtfBodyRegex().Exec(text))
        propertyBroken("the body test agrees with the expression", escaped(text));

    QTextDocument document;
    setRtfText(document, std::string(text));
    return 0;
}
