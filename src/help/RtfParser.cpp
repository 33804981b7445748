// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/RtfParser.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace brindle::rtf {

namespace {

// Code page 1252's bytes 0x80-0x9F; the five unassigned ones keep their C1 code points, as
// Windows converts them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only bytes 0x80-0x9F go through the table; every other byte keeps its own value as a code point,
// so 0xE9 gives U+00E9 and 0x41 gives 'A'.
char16_t fromCp1252(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

// Appended for \line, and for paragraph ends past the paragraph limit, so the break stays inside
// one paragraph.
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kBullet = 0x2022;
// Fonts with this \fcharset get their 0xB7 byte read as a bullet in textByte, and resolve leaves
// them out of the font names.
constexpr int kSymbolCharset = 2;
constexpr std::size_t kMaxFontNameLength = 64;
constexpr std::size_t kMaxFieldInstructionLength = 2048;
// Applied while the digits are read, so a long digit string can overflow neither the 64-bit sum
// nor the int32 parameter.
constexpr std::int32_t kMaxParameter = 1'000'000'000;
constexpr std::int32_t kMaxLength = 31'680; // 22 inches in twips
constexpr std::int32_t kMaxFontSize = 3'276; // 1638 points in half points
constexpr std::int32_t kMaxUnicodeSkip = 16;

// Where the bytes of the current group go; a child group starts with its parent's destination
// because openGroup copies the state.
enum class TDestination
{
    Text,
    FontTable,
    ColorTable,
    FieldInstruction,
    Skip
};

// Character formatting as written: table numbers, resolved when the document is complete.
struct TRawCharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Half points: 24 is 12 points, which \fs0 or a negative \fs also restores.
    std::int32_t fontSize = 24;
    // -1 means no \f is in effect; resolveFormat then falls back to the \deff font.
    std::int32_t font = -1;
    // Colour table indexes; 0 and any index past the table resolve to no colour in colorAt.
    std::int32_t color = 0;
    std::int32_t highlight = 0;
    // Index into m_links while inside a hyperlink field result, otherwise -1.
    std::int32_t link = -1;

    // appendUnit compares whole formats to decide where a new run begins.
    bool operator==(const TRawCharFormat&) const = default;
};

// One per open group: openGroup pushes a copy of the parent, so everything a group changes is
// undone at its '}'.
struct TGroupState
{
    TDestination destination = TDestination::Text;
    TRawCharFormat chars;
    TParagraphFormat paragraph;
    std::int32_t unicodeSkip = 1;
    // Index into m_fieldInstructions of the enclosing \field, -1 outside one; inherited, so the
    // \fldinst and \fldrslt subgroups find their field.
    std::int32_t field = -1;
};

// Consecutive UTF-16 units that share one raw format.
struct TRawRun
{
    std::u16string text;
    TRawCharFormat format;
};

struct TRawParagraph
{
    TParagraphFormat format;
    std::vector<TRawRun> runs;
};

struct TFont
{
    std::string name;
    std::int32_t charset = 0;
};

// rgb stays empty for an entry without \red, \green or \blue, such as a table that starts with a
// bare ';'.
struct TColorEntry
{
    std::optional<std::uint32_t> rgb;
};

struct TControlWord
{
    std::string_view name; // empty for a word longer than kMaxControlWordLength
    bool hasParameter = false;
    std::int32_t parameter = 0;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a non-hex character so that hexByte can reject the escape.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::int32_t clamp(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return std::clamp(value, low, high);
}

// A group opened by one of these words is skipped even without a preceding \*, and none of its
// text reaches the document.
bool isSkippedDestination(std::string_view word)
{
    static constexpr std::array<std::string_view, 36> kSkipped = {
        "annotation",
        "atnid",
        "author",
        "bkmkend",
        "bkmkstart",
        "buptim",
        "colorschememapping",
        "comment",
        "creatim",
        "datastore",
        "doccomm",
        "filetbl",
        "footer",
        "footerf",
        "footerl",
        "footerr",
        "footnote",
        "generator",
        "header",
        "headerf",
        "headerl",
        "headerr",
        "info",
        "latentstyles",
        "listoverridetable",
        "listtable",
        "object",
        "pict",
        "pn",
        "pntxta",
        "pntxtb",
        "revtbl",
        "rsidtbl",
        "stylesheet",
        "themedata",
        "xmlnstbl",
    };
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end();
}

// "HYPERLINK "address"" (or the address unquoted) with an http, https or mailto address: the
// address; anything else (local anchors, files, other schemes) gives none.
std::optional<std::string> hyperlinkAddress(std::string_view instruction)
{
    // Treats every byte up to 32 as blank, control characters included.
    auto skipBlanks = [&instruction] {
        while (!instruction.empty() && static_cast<unsigned char>(instruction.front()) <= 32)
            instruction.remove_prefix(1);
    };
    // The prefix must be given in lower case; only the text side is folded, and only for ASCII
    // letters.
    auto startsWithIgnoringCase = [](std::string_view text, std::string_view prefix) {
        return text.size() >= prefix.size()
            && std::equal(prefix.begin(), prefix.end(), text.begin(),
                          [](char p, char t) { return p == (t >= 'A' && t <= 'Z' ? t - 'A' + 'a' : t); });
    };
    skipBlanks();
    if (!startsWithIgnoringCase(instruction, "hyperlink"))
        return std::nullopt;
    // 9 is the length of "hyperlink".
    instruction.remove_prefix(9);
    // The word must be followed by a blank, so "HYPERLINKS" or a bare "HYPERLINK" yields no
    // address.
    if (instruction.empty() || static_cast<unsigned char>(instruction.front()) > 32)
        return std::nullopt;
    skipBlanks();
    std::string_view address;
    // A quoted address runs to the next quote, or to the end of the instruction when the quote is
    // never closed.
    if (!instruction.empty() && instruction.front() == '"') {
        instruction.remove_prefix(1);
        address = instruction.substr(0, instruction.find('"'));
    } else {
        // An unquoted address ends at the first blank.
        std::size_t end = 0;
        while (end < instruction.size() && static_cast<unsigned char>(instruction[end]) > 32)
            ++end;
        address = instruction.substr(0, end);
    }
    const bool webOrMail = startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://")
        || startsWithIgnoringCase(address, "mailto:");
    // A quoted address that holds a space, a control byte or DEL is rejected as a whole.
    const bool printable = std::all_of(address.begin(), address.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 32 && c != 0x7F; });
    if (!webOrMail || !printable)
        return std::nullopt;
    return std::string(address);
}

// Reads the RTF in one pass: run dispatches each byte, the group stack carries formatting and
// destinations, the tables, fields and paragraphs are gathered on the way, and resolve turns the
// raw table numbers into the TDocument at the end. run moves the links out, so one parser yields
// one document.
class TParser
{
public:
    // Bytes past kMaxInputBytes are never seen. The base group stays below the document's own
    // group, and the reserve covers the deepest stack openGroup allows.
    explicit TParser(std::string_view text)
        : m_text(text.substr(0, kMaxInputBytes))
    {
        m_groups.reserve(kMaxGroupDepth + 1);
        m_groups.emplace_back();
    }

    TDocument run();

private:
    TGroupState& group() { return m_groups.back(); }

    void openGroup();
    void closeGroup();
    void controlSequence();
    TControlWord readControlWord();
    void controlWord(const TControlWord& word);
    void destinationWord(const TControlWord& word);
    bool formattingWord(const TControlWord& word);
    bool paragraphWord(const TControlWord& word);
    bool specialCharacterWord(std::string_view name);
    void controlSymbol(char symbol);
    void hexByte();
    void skipBinary(std::int32_t count);
    bool skipsThisCharacter();

    void textByte(unsigned char byte);
    void fontTableByte(unsigned char byte);
    void commitFontName();
    void colorTableByte(unsigned char byte);
    void appendUnit(char16_t unit);
    void endParagraph();
    void pushParagraph();
    void finishDocument();

    TDocument resolve();
    TCharFormat resolveFormat(const TRawCharFormat& raw, const std::map<std::int32_t, std::int32_t>& fontIndex) const;
    std::optional<std::uint32_t> colorAt(std::int32_t index) const;

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::vector<TGroupState> m_groups;
    // Groups opened beyond kMaxGroupDepth: read for their braces only.
    std::size_t m_ignoredDepth = 0;
    // Set at the document's closing '}'; run stops there, so anything after it is ignored.
    bool m_finished = false;
    // Set by "\*" and consumed by the next control word; any other symbol or brace clears it.
    bool m_starPending = false;
    std::int32_t m_unicodeSkipLeft = 0;

    // Value of \deff, -1 until it is seen; used by \plain and by resolveFormat.
    std::int32_t m_defaultFont = -1;
    // Keyed by RTF font number; the map's order gives the order of the resolved font names.
    std::map<std::int32_t, TFont> m_fonts;
    // The entry being defined in the font table: \f sets its number and its name bytes gather
    // until ';' or the end of the group.
    std::int32_t m_fontNumber = 0;
    std::string m_fontName;
    TColorEntry m_colorEntry;
    // The colour being built as 0xRRGGBB.
    std::uint32_t m_colorComponents = 0;
    std::vector<TColorEntry> m_colors;
    // One slot per \field, hyperlink or not, so each group's field index stays valid.
    std::vector<std::string> m_fieldInstructions;
    std::vector<std::string> m_links;

    std::vector<TRawParagraph> m_paragraphs;
    TRawParagraph m_current;
    // Runs made over the whole document, checked against kMaxRuns.
    std::size_t m_runCount = 0;
};

TDocument TParser::run()
{
    // The first byte is the document's '{' (isRtf); the document ends with its '}'.
    while (m_pos < m_text.size() && !m_finished) {
        const char c = m_text[m_pos++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            controlSequence();
            break;
        case '\r':
        case '\n':
            break;
        default:
            if (m_ignoredDepth == 0 && !skipsThisCharacter())
                textByte(static_cast<unsigned char>(c));
        }
    }
    // A file cut off before its last '}' ends where it was cut.
    if (!m_finished)
        finishDocument();
    return resolve();
}

void TParser::openGroup()
{
    m_unicodeSkipLeft = 0;
    m_starPending = false;
    // Beyond the depth limit only the nesting is counted, so the matching '}' still closes the
    // right group while nothing inside is read.
    if (m_ignoredDepth > 0 || m_groups.size() > kMaxGroupDepth) {
        ++m_ignoredDepth;
        return;
    }
    m_groups.push_back(m_groups.back());
}

void TParser::closeGroup()
{
    m_unicodeSkipLeft = 0;
    m_starPending = false;
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return;
    }
    // Commits a name that had no ';' before the group ended, as in "{\f0 Name}".
    if (group().destination == TDestination::FontTable && !m_fontName.empty())
        commitFontName();
    // The document's own group ends it; the last paragraph keeps the formatting it had.
    if (m_groups.size() == 2) {
        finishDocument();
        m_finished = true;
    }
    // Popping restores the parent's formatting and destination.
    m_groups.pop_back();
}

void TParser::finishDocument()
{
    // An empty document still gets one paragraph, while a document ending in \par gets no trailing
    // empty paragraph.
    if (!m_current.runs.empty() || m_paragraphs.empty())
        pushParagraph();
}

// Counts one character against the \ucN characters that follow a \uN, which stand for the
// Unicode character in readers without Unicode.
bool TParser::skipsThisCharacter()
{
    if (m_unicodeSkipLeft == 0)
        return false;
    --m_unicodeSkipLeft;
    return true;
}

void TParser::controlSequence()
{
    // A backslash that ends the text does nothing.
    if (m_pos >= m_text.size())
        return;
    if (isLetter(m_text[m_pos])) {
        const TControlWord word = readControlWord();
        if (word.name == "bin") {
            // Binary data is never read as RTF, wherever it stands.
            skipsThisCharacter();
            skipBinary(word.parameter);
        } else if (m_ignoredDepth == 0 && !skipsThisCharacter()) {
            controlWord(word);
        }
        return;
    }
    const char symbol = m_text[m_pos++];
    // hexByte consumes the two digits first and checks the ignore depth and the skip count itself.
    if (symbol == '\'') {
        hexByte();
        return;
    }
    if (m_ignoredDepth == 0 && !skipsThisCharacter())
        controlSymbol(symbol);
}

// Letters (only the first kMaxControlWordLength make a known word), then an optional signed
// number clamped to +-kMaxParameter, then one optional blank that belongs to the word.
TControlWord TParser::readControlWord()
{
    TControlWord word;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && isLetter(m_text[m_pos]))
        ++m_pos;
    if (m_pos - start <= kMaxControlWordLength)
        word.name = m_text.substr(start, m_pos - start);
    // '-' counts as a sign only before a digit; in "\li-" there is no parameter and the '-' is
    // read as text.
    const bool negative = m_pos + 1 < m_text.size() && m_text[m_pos] == '-' && isDigit(m_text[m_pos + 1]);
    if (negative)
        ++m_pos;
    std::int64_t value = 0;
    while (m_pos < m_text.size() && isDigit(m_text[m_pos])) {
        word.hasParameter = true;
        // For example "\fs99999999999" reads as 1,000,000,000, which formattingWord then clamps to
        // kMaxFontSize.
        value = std::min<std::int64_t>(value * 10 + (m_text[m_pos] - '0'), kMaxParameter);
        ++m_pos;
    }
    word.parameter = static_cast<std::int32_t>(negative ? -value : value);
    // Only one space is the delimiter: after "\b  text" one space remains as text.
    if (m_pos < m_text.size() && m_text[m_pos] == ' ')
        ++m_pos;
    return word;
}

// A negative count skips nothing, a count past the end stops at the end, and \bin without a number
// skips 0 bytes.
void TParser::skipBinary(std::int32_t count)
{
    const std::size_t left = m_text.size() - m_pos;
    m_pos += std::min(static_cast<std::size_t>(std::max(count, 0)), left);
}

// When the two hex digits are missing or invalid, nothing is consumed and the bytes after \' are
// read as ordinary text.
void TParser::hexByte()
{
    int value = -1;
    if (m_pos + 1 < m_text.size()) {
        const int high = hexValue(m_text[m_pos]);
        const int low = hexValue(m_text[m_pos + 1]);
        if (high >= 0 && low >= 0) {
            value = high * 16 + low;
            m_pos += 2;
        }
    }
    if (value >= 0 && m_ignoredDepth == 0 && !skipsThisCharacter())
        textByte(static_cast<unsigned char>(value));
}

void TParser::controlSymbol(char symbol)
{
    switch (symbol) {
    // Escaped braces and backslashes go through textByte, so they also count in font names and
    // field instructions.
    case '\\':
    case '{':
    case '}':
        textByte(static_cast<unsigned char>(symbol));
        break;
    // Returns before the reset below, so the star survives until the next control word.
    case '*':
        m_starPending = true;
        return;
    case '~':
        if (group().destination == TDestination::Text)
            appendUnit(0x00A0);
        break;
    case '_':
        if (group().destination == TDestination::Text)
            appendUnit(0x2011);
        break;
    // A backslash before a line break ends the paragraph, as \par does.
    case '\r':
    case '\n':
        if (group().destination == TDestination::Text)
            endParagraph();
        break;
    case '\t':
        textByte('\t');
        break;
    default:
        // "\-" (optional hyphen), "\|", "\:" and unknown symbols show nothing.
        break;
    }
    m_starPending = false;
}

void TParser::controlWord(const TControlWord& word)
{
    // The star is consumed even when the word is then ignored.
    const bool starred = std::exchange(m_starPending, false);
    // In a skipped group every word is ignored, nested destinations included, and child groups
    // inherit Skip.
    if (group().destination == TDestination::Skip)
        return;
    // "\*\fldinst" is the usual form of a field instruction, so it is let through.
    if (starred && word.name != "fldinst") {
        // An ignorable destination this reader does not know.
        group().destination = TDestination::Skip;
        return;
    }
    destinationWord(word);
}

// Destination words are checked first in any destination; the remaining words count only in the
// destination that uses them.
void TParser::destinationWord(const TControlWord& word)
{
    TGroupState& state = group();
    const std::string_view name = word.name;
    if (name == "fonttbl") {
        state.destination = TDestination::FontTable;
    } else if (name == "colortbl") {
        state.destination = TDestination::ColorTable;
        m_colorEntry = {};
        m_colorComponents = 0;
    } else if (name == "fldinst") {
        state.destination = TDestination::FieldInstruction;
    } else if (isSkippedDestination(name)) {
        state.destination = TDestination::Skip;
    } else if (name == "field") {
        // A new instruction slot whose index is stored in this group, so its child groups inherit
        // it.
        m_fieldInstructions.emplace_back();
        state.field = static_cast<std::int32_t>(m_fieldInstructions.size() - 1);
    } else if (name == "fldrslt") {
        // The \fldinst group comes before \fldrslt, so the instruction is complete here; for a web
        // or mail hyperlink every run of the result carries the link's index.
        state.destination = TDestination::Text;
        if (state.field >= 0) {
            if (std::optional<std::string> address
                = hyperlinkAddress(m_fieldInstructions[static_cast<std::size_t>(state.field)])) {
                m_links.push_back(std::move(*address));
                state.chars.link = static_cast<std::int32_t>(m_links.size() - 1);
            }
        }
    } else if (state.destination == TDestination::FontTable) {
        // Each \f in the font table starts the entry that later \fcharset words and name bytes
        // belong to.
        if (name == "f")
            m_fontNumber = word.parameter;
        else if (name == "fcharset")
            m_fonts[m_fontNumber].charset = word.parameter;
    } else if (state.destination == TDestination::ColorTable) {
        // For example "\red255\green128\blue0;" builds 0xFF8000; a missing component stays 0.
        const std::uint32_t component = static_cast<std::uint32_t>(clamp(word.parameter, 0, 255));
        if (name == "red" || name == "green" || name == "blue") {
            const int shift = name == "red" ? 16 : name == "green" ? 8 : 0;
            m_colorComponents = (m_colorComponents & ~(0xFFu << shift)) | (component << shift);
            m_colorEntry.rgb = m_colorComponents;
        }
    } else if (state.destination == TDestination::Text) {
        // Words that are neither formatting, paragraph nor special character words are ignored.
        if (!formattingWord(word) && !paragraphWord(word))
            specialCharacterWord(name);
    }
}

bool TParser::formattingWord(const TControlWord& word)
{
    TRawCharFormat& chars = group().chars;
    const std::string_view name = word.name;
    // "\b" and "\b1" switch on and "\b0" switches off. \fs of 0 or below restores 24, and \plain
    // resets to the defaults but keeps the \deff font and the current link, so text in a field
    // result stays linked.
    const bool on = !word.hasParameter || word.parameter != 0;
    if (name == "b")
        chars.bold = on;
    else if (name == "i")
        chars.italic = on;
    else if (name == "ul" || name == "uld" || name == "uldb" || name == "ulw" || name == "uldash" || name == "ulwave"
             || name == "ulth")
        chars.underline = on;
    else if (name == "ulnone")
        chars.underline = false;
    else if (name == "strike")
        chars.strike = on;
    else if (name == "fs")
        chars.fontSize = word.parameter > 0 ? clamp(word.parameter, 1, kMaxFontSize) : 24;
    else if (name == "f")
        chars.font = word.parameter;
    else if (name == "cf")
        chars.color = word.parameter;
    else if (name == "highlight" || name == "cb")
        chars.highlight = word.parameter;
    else if (name == "plain")
        chars = TRawCharFormat{.font = m_defaultFont, .link = chars.link};
    else if (name == "deff")
        m_defaultFont = word.parameter;
    else if (name == "uc")
        group().unicodeSkip = clamp(word.parameter, 0, kMaxUnicodeSkip);
    else if (name == "u") {
        // A signed 16-bit UTF-16 unit; the readers' substitute characters follow it.
        const std::int32_t unit = clamp(word.parameter, -32768, 65535);
        if (unit != 0)
            appendUnit(static_cast<char16_t>(unit < 0 ? unit + 65536 : unit));
        m_unicodeSkipLeft = group().unicodeSkip;
    } else
        return false;
    return true;
}

bool TParser::paragraphWord(const TControlWord& word)
{
    TParagraphFormat& paragraph = group().paragraph;
    const std::string_view name = word.name;
    // Clamped once for every word: "\li99999" gives 31680, and a word without a number gives 0.
    const std::int32_t length = clamp(word.parameter, -kMaxLength, kMaxLength);
    // \par closes the paragraph with the paragraph format in effect at that moment.
    if (name == "par")
        endParagraph();
    else if (name == "pard")
        paragraph = {};
    else if (name == "ql")
        paragraph.alignment = TAlignment::Left;
    else if (name == "qc")
        paragraph.alignment = TAlignment::Center;
    else if (name == "qr")
        paragraph.alignment = TAlignment::Right;
    else if (name == "qj")
        paragraph.alignment = TAlignment::Justify;
    else if (name == "li")
        paragraph.leftIndent = length;
    else if (name == "ri")
        paragraph.rightIndent = length;
    else if (name == "fi")
        paragraph.firstLineIndent = length;
    else if (name == "sa")
        paragraph.spaceAfter = std::max(length, 0);
    else if (name == "sb")
        paragraph.spaceBefore = std::max(length, 0);
    else
        return false;
    return true;
}

bool TParser::specialCharacterWord(std::string_view name)
{
    // \line breaks the line inside the paragraph instead of starting a new one; a name that is not
    // listed returns false and shows nothing.
    static constexpr std::array<std::pair<std::string_view, char16_t>, 12> kCharacters = {{
        {"line", kLineSeparator},
        {"tab", u'\t'},
        {"bullet", kBullet},
        {"emdash", 0x2014},
        {"endash", 0x2013},
        {"emspace", 0x2003},
        {"enspace", 0x2002},
        {"qmspace", 0x2005},
        {"lquote", 0x2018},
        {"rquote", 0x2019},
        {"ldblquote", 0x201C},
        {"rdblquote", 0x201D},
    }};
    for (const auto& [word, unit] : kCharacters) {
        if (word == name) {
            appendUnit(unit);
            return true;
        }
    }
    return false;
}

void TParser::textByte(unsigned char byte)
{
    switch (group().destination) {
    case TDestination::Text: {
        // Control bytes other than tab are dropped from text.
        if (byte < 0x20 && byte != '\t')
            return;
        const auto font = m_fonts.find(group().chars.font);
        // In a symbol font only 0xB7 is remapped, to a bullet; every other byte is read as code
        // page 1252.
        const bool symbolFont = font != m_fonts.end() && font->second.charset == kSymbolCharset;
        appendUnit(symbolFont && byte == 0xB7 ? kBullet : fromCp1252(byte));
        return;
    }
    case TDestination::FontTable:
        fontTableByte(byte);
        return;
    case TDestination::ColorTable:
        colorTableByte(byte);
        return;
    case TDestination::FieldInstruction: {
        const std::int32_t field = group().field;
        // Instruction bytes past kMaxFieldInstructionLength are dropped.
        if (field >= 0 && m_fieldInstructions[static_cast<std::size_t>(field)].size() < kMaxFieldInstructionLength)
            m_fieldInstructions[static_cast<std::size_t>(field)].push_back(static_cast<char>(byte));
        return;
    }
    case TDestination::Skip:
        return;
    }
}

void TParser::fontTableByte(unsigned char byte)
{
    // ';' ends an entry; control bytes and bytes from 0x80 up are dropped, and the name stops
    // growing at kMaxFontNameLength.
    if (byte == ';')
        commitFontName();
    else if (m_fontName.size() < kMaxFontNameLength && byte >= 0x20 && byte < 0x80) {
        m_fontName.push_back(static_cast<char>(byte));
    }
}

void TParser::commitFontName()
{
    std::string_view name = m_fontName;
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    m_fonts[m_fontNumber].name = name;
    m_fontName.clear();
}

void TParser::colorTableByte(unsigned char byte)
{
    // The components arrive as control words, so in the table text only ';' matters: it closes the
    // entry.
    if (byte != ';')
        return;
    m_colors.push_back(m_colorEntry);
    m_colorEntry = {};
    m_colorComponents = 0;
}

void TParser::appendUnit(char16_t unit)
{
    const TRawCharFormat& format = group().chars;
    std::vector<TRawRun>& runs = m_current.runs;
    // A format change starts a new run until kMaxRuns runs exist; after that the text joins the
    // last run and takes its format. A paragraph's first run is always made.
    if (runs.empty() || (runs.back().format != format && m_runCount < kMaxRuns)) {
        runs.push_back({{}, format});
        ++m_runCount;
    }
    runs.back().text.push_back(unit);
}

// Once only one paragraph slot is left, each further end becomes a line separator inside the
// current paragraph.
void TParser::endParagraph()
{
    // The last paragraph is kept for the text after the last paragraph end.
    if (m_paragraphs.size() + 1 < kMaxParagraphs)
        pushParagraph();
    else
        appendUnit(kLineSeparator);
}

void TParser::pushParagraph()
{
    // The paragraph takes the format of the group it ends in, not the format where its text began.
    m_current.format = group().paragraph;
    m_paragraphs.push_back(std::move(m_current));
    m_current = {};
}

std::optional<std::uint32_t> TParser::colorAt(std::int32_t index) const
{
    // Index 0 is the automatic colour and gives none, as an index past the table does; with
    // ";\red255\green0\blue0;" \cf1 gives 0xFF0000.
    if (index <= 0 || static_cast<std::size_t>(index) >= m_colors.size())
        return std::nullopt;
    return m_colors[static_cast<std::size_t>(index)].rgb;
}

TCharFormat TParser::resolveFormat(const TRawCharFormat& raw,
                                   const std::map<std::int32_t, std::int32_t>& fontIndex) const
{
    TCharFormat format;
    format.bold = raw.bold;
    format.italic = raw.italic;
    format.underline = raw.underline;
    format.strike = raw.strike;
    format.fontSizeHalfPoints = raw.fontSize;
    // Raw font -1 falls back to the \deff font; a font that is missing, unnamed or a symbol font
    // resolves to -1.
    const auto font = fontIndex.find(raw.font >= 0 ? raw.font : m_defaultFont);
    format.font = font != fontIndex.end() ? font->second : -1;
    format.color = colorAt(raw.color);
    format.highlight = colorAt(raw.highlight);
    format.link = raw.link;
    return format;
}

TDocument TParser::resolve()
{
    TDocument document;
    // Symbol fonts are left out: their characters were mapped to Unicode on the way.
    std::map<std::int32_t, std::int32_t> fontIndex;
    // With f0 and f2 named and f1 a symbol font, f0 maps to 0 and f2 to 1, giving two font names.
    for (const auto& [number, font] : m_fonts) {
        if (font.charset != kSymbolCharset && !font.name.empty()) {
            fontIndex[number] = static_cast<std::int32_t>(document.fontNames.size());
            document.fontNames.push_back(font.name);
        }
    }
    document.links = std::move(m_links);
    document.paragraphs.reserve(m_paragraphs.size());
    for (TRawParagraph& raw : m_paragraphs) {
        TParagraph& paragraph = document.paragraphs.emplace_back();
        paragraph.format = raw.format;
        paragraph.runs.reserve(raw.runs.size());
        for (TRawRun& run : raw.runs)
            paragraph.runs.push_back({std::move(run.text), resolveFormat(run.format, fontIndex)});
    }
    return document;
}

// Encodes one code point as one to four UTF-8 bytes; 0xE9, for example, gives C3 A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

bool isRtf(std::string_view text)
{
    // Only this prefix is checked; the rest of the document is not validated.
    return text.starts_with("{\\rtf");
}

TDocument parseRtf(std::string_view text)
{
    // Non-RTF text gives a default-constructed document.
    if (!isRtf(text))
        return {};
    return TParser(text).run();
}

std::string plainText(const TDocument& document)
{
    std::string out;
    // Paragraphs are joined with '\n', with none after the last; line separators are kept as
    // U+2028.
    for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
        if (p > 0)
            out.push_back('\n');
        for (const TRun& run : document.paragraphs[p].runs) {
            const std::u16string& text = run.text;
            for (std::size_t i = 0; i < text.size(); ++i) {
                char32_t cp = text[i];
                // A high surrogate followed by a low one is combined: D800 DC00 gives U+10000. A
                // surrogate without its partner becomes U+FFFD.
                if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
                else if (cp >= 0xD800 && cp < 0xE000)
                    cp = 0xFFFD;
                appendUtf8(out, cp);
            }
        }
    }
    return out;
}

} // namespace brindle::rtf
