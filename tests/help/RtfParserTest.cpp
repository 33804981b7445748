// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "help/RtfParser.h"

namespace brindle::rtf {
namespace {

// Adds up the runs of every paragraph, so the run cap is checked over the whole document.
std::size_t runCount(const TDocument& document)
{
    std::size_t count = 0;
    for (const TParagraph& paragraph : document.paragraphs)
        count += paragraph.runs.size();
    return count;
}

TEST(RtfParserTest, OnlyTextsThatBeginAsRtfAreRtf)
{
    // Only the exact, case-sensitive prefix "{\rtf" at offset 0 counts; the version digit is
    // optional, and a leading blank is enough to refuse the text.
    EXPECT_TRUE(isRtf("{\\rtf1 x}"));
    EXPECT_TRUE(isRtf("{\\rtf"));
    EXPECT_FALSE(isRtf(" {\\rtf1 x}"));
    EXPECT_FALSE(isRtf("(EMPTY DOCUMENT)"));
    EXPECT_FALSE(isRtf("{\\RTF1 x}"));
    // Text that isn't RTF gives no paragraphs at all, not one paragraph holding the plain text.
    EXPECT_TRUE(parseRtf("plain").paragraphs.empty());
}

// Tokens: control words end at a non-letter, eat one blank, take a signed number; the \ucN
// characters after \uN are skipped, whatever they are; braces end the skipping.
TEST(RtfParserTest, Tokens)
{
    struct Case
    {
        std::string rtf;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"{\\rtf1 a\\par b}", "a\nb"},
        {"{\\rtf1 a\\par}", "a"}, // a closing \par adds no empty line
        {"{\\rtf1 a\\par\\par}", "a\n"},
        {"{\\rtf1 a\\line b\\tab c}", "a\u2028b\tc"},
        {"{\\rtf1 a\\\r\nb}", "a\nb"},
        {"{\\rtf1 \\{\\}\\\\}", "{}\\"},
        {"{\\rtf1 caf\\'e9 \\'80\\'9f\\'8d}", "café €Ÿ\u008D"},
        {"{\\rtf1 \\'zz\\'4}", "zz4"},
        {"{\\rtf1 \\uc1\\u8364?\\u-3913?x}", "€\uF0B7x"},
        {"{\\rtf1 \\uc2\\u8364\\'80\\'80x}", "€x"},
        {"{\\rtf1 \\uc1\\u8364{x}}", "€x"},
        {"{\\rtf1 \\u55357?\\u56832?}", "\U0001F600"},
        {"{\\rtf1 \\u0?x}", "x"},
        {"{\\rtf1 \\uc0\\u65 B}", "AB"},
        {"{\\rtf1 a\\~b\\_c\\-d}", "a\u00A0b\u2011cd"},
        {"{\\rtf1 \\lquote x\\rquote \\emdash\\bullet}", "\u2018x\u2019\u2014\u2022"},
        {"{\\rtf1 \\b-x}", "-x"},
        {"{\\rtf1 \\unknownword12 text}", "text"},
        {"{\\rtf1 {\\*\\generator Riched20;}{\\info{\\title T}}{\\stylesheet{S;}}x}", "x"},
        {"{\\rtf1 {\\*\\unknown {nested} more}{\\pict\\bin4 }}}}}y}", "y"},
        {"{\\rtf1 {\\pict\\bin999999 }", ""},
        {"{\\rtf1 a}trailing", "a"},
        {"{\\rtf1 tab\tnul\x01"
         "end}",
         "tab\tnulend"},
    };
    // \binN makes N raw bytes into data, so the four braces after "\bin4 " close no group. A \bin
    // running past the end leaves nothing. Text after the outer group closes is dropped, unknown
    // words vanish along with their number and delimiter, and a minus with no digit stays as text.
    for (const Case& c : cases)
        EXPECT_EQ(plainText(parseRtf(c.rtf)), c.text) << c.rtf;
}

TEST(RtfParserTest, TablesAndFormatting)
{
    const TDocument document = parseRtf(
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fnil\\fcharset2 Symbol;}{\\f1\\fswiss Arial;}{\\f2 Courier New;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue300;}"
        "\\pard\\qc\\li720\\ri360\\fi-360\\sa200\\sb100 {\\f0\\'B7}\\tab "
        "\\b bold\\b0 \\i\\ul it\\ulnone\\i0 \\cf1\\highlight2 red\\cf0\\highlight0 "
        "\\f2\\fs32 big\\plain plain\\strike s\\par"
        "\\pard after}");
    // The charset-2 symbol font is left out of the list, and run font indexes point into this list
    // rather than at RTF \fN numbers: \deff1 (Arial) is index 0 and \f2 is index 1.
    ASSERT_EQ(document.fontNames, (std::vector<std::string>{"Arial", "Courier New"}));
    ASSERT_EQ(document.paragraphs.size(), 2u);
    const TParagraph& first = document.paragraphs[0];
    // The fields run alignment, left, right, first-line, space before, space after. \sb100
    // therefore lands before \sa200, although the RTF gives \sa first.
    EXPECT_EQ(first.format, (TParagraphFormat{TAlignment::Center, 720, 360, -360, 100, 200}));
    // \pard resets the second paragraph to the default format.
    EXPECT_EQ(document.paragraphs[1].format, TParagraphFormat{});

    TCharFormat plain; // the default font, Arial
    plain.font = 0;
    TCharFormat bullet; // the symbol font's bullet, in the box's own font
    TCharFormat bold = plain;
    bold.bold = true;
    TCharFormat italicUnderlined = plain;
    italicUnderlined.italic = italicUnderlined.underline = true;
    // The colour table opens with an empty entry, so \cf1 is red. \highlight2 gives blue 300,
    // which is clamped to 255, so the result is 0x0000FF.
    TCharFormat red = plain;
    red.color = 0xFF0000;
    red.highlight = 0x0000FF;
    // \plain clears bold, italic, colours and size, and returns the font to the default, index 0.
    // So the "plain" run matches `plain`, and only "big" carries font 1 and size 32.
    TCharFormat big;
    big.fontSizeHalfPoints = 32;
    big.font = 1;
    TCharFormat struck = plain;
    struck.strike = true;
    // \'B7 in the symbol font becomes U+2022. The "\tab" lies outside that group, so it forms its
    // own run in the default font.
    const std::vector<std::pair<std::u16string, TCharFormat>> expected = {
        {u"\u2022", bullet}, {u"\t", plain}, {u"bold", bold},   {u"it", italicUnderlined},
        {u"red", red},       {u"big", big},  {u"plain", plain}, {u"s", struck},
    };
    ASSERT_EQ(first.runs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(first.runs[i].text, expected[i].first) << i;
        EXPECT_EQ(first.runs[i].format, expected[i].second) << i;
    }
}

TEST(RtfParserTest, OnlyWebAndMailFieldsBecomeLinks)
{
    struct Case
    {
        std::string instruction;
        std::string link; // empty: plain text
    };
    // Only http, https and mailto become links. HYPERLINK is matched in any case, quotes are
    // optional and blanks are trimmed. File and script schemes, \l anchors, a host holding a
    // space, and HYPERLINK glued to its address all stay plain text.
    const std::vector<Case> cases = {
        {"HYPERLINK \"https://example.org/help?a=1\"", "https://example.org/help?a=1"},
        {" hyperlink http://example.org ", "http://example.org"},
        {"HYPERLINK \"mailto:help@example.org\"", "mailto:help@example.org"},
        {"HYPERLINK \"file:///etc/passwd\"", ""},
        {"HYPERLINK \"javascript:alert(1)\"", ""},
        {"HYPERLINK \\l \"anchor\"", ""},
        {"HYPERLINK \"https://bad host\"", ""},
        {"HYPERLINKhttps://x", ""},
        {"PAGE", ""},
    };
    for (const Case& c : cases) {
        const TDocument document
            = parseRtf("{\\rtf1 a {\\field{\\*\\fldinst{" + c.instruction + "}}{\\fldrslt{\\ul\\cf1 shown}}} b}");
        ASSERT_EQ(plainText(document), "a shown b") << c.instruction;
        const TParagraph& paragraph = document.paragraphs.at(0);
        // The three runs are "a ", the field's result "shown", and " b".
        ASSERT_EQ(paragraph.runs.size(), 3u);
        const TCharFormat& shown = paragraph.runs[1].format;
        EXPECT_TRUE(shown.underline);
        if (c.link.empty()) {
            // A link of -1 means the run links nowhere.
            EXPECT_EQ(shown.link, -1) << c.instruction;
        } else {
            ASSERT_GE(shown.link, 0) << c.instruction;
            // A link value of 0 or more is an index into document.links.
            EXPECT_EQ(document.links.at(static_cast<std::size_t>(shown.link)), c.link);
        }
        // The link ends with the field's result and does not spill into the text after it.
        EXPECT_EQ(paragraph.runs[2].format.link, -1);
    }
}

// Hostile files give what could be read, in time and memory linear in their size.
TEST(RtfParserTest, HostileFilesAreBounded)
{
    const std::string deep = "{\\rtf1 a" + std::string(1'000'000, '{') + "b" + std::string(1'000'000, '}') + "c}";
    // Text beyond some nesting depth ("b") is dropped. The braces still balance, so the "c" after
    // them is read.
    EXPECT_EQ(plainText(parseRtf(deep)), "ac");

    std::string flood = "{\\rtf1\\uc1 ";
    for (int i = 0; i < 500'000; ++i)
        flood += "\\u8364?";
    EXPECT_EQ(parseRtf(flood + "}").paragraphs.at(0).runs.at(0).text.size(), 500'000u);

    // The million-letter control word is dropped together with its delimiter. A number too big for
    // an int still counts as nonzero, so the \b turns bold on for "y".
    const std::string longWord = "{\\rtf1 \\" + std::string(1'000'000, 'b') + " x\\b99999999999999999999 y}";
    const TDocument words = parseRtf(longWord);
    EXPECT_EQ(plainText(words), "xy");
    EXPECT_TRUE(words.paragraphs[0].runs.back().format.bold);

    const TDocument clamped = parseRtf("{\\rtf1\\fs-5 a\\fs999999999999 b\\li-2147483648 \\uc99999\\u66 cd}");
    EXPECT_EQ(clamped.paragraphs[0].runs[0].format.fontSizeHalfPoints, 24);
    EXPECT_EQ(clamped.paragraphs[0].runs[1].format.fontSizeHalfPoints, 3276);
    EXPECT_EQ(plainText(clamped), "abB");

    std::string toggles = "{\\rtf1 ";
    for (std::size_t i = 0; i < kMaxRuns + 10; ++i)
        toggles += i % 2 == 0 ? "\\b x" : "\\b0 x";
    EXPECT_EQ(runCount(parseRtf(toggles)), kMaxRuns);

    std::string paragraphs = "{\\rtf1 ";
    for (std::size_t i = 0; i < kMaxParagraphs + 10; ++i)
        paragraphs += "p\\par ";
    const TDocument many = parseRtf(paragraphs + "}");
    EXPECT_EQ(many.paragraphs.size(), kMaxParagraphs);

    // Cut off anywhere, a document still reads.
    const std::string whole = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}\\viewkind4\\uc1\\pard\\b\\f0\\fs20 "
                              "A\\u8364?{\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}{\\fldrslt y}}\\'e9\\par}";
    for (std::size_t size = 0; size <= whole.size(); ++size)
        parseRtf(whole.substr(0, size));

    // The 7 bytes of "{\rtf1 " count toward kMaxInputBytes, so kMaxInputBytes - 7 letters remain
    // and "beyond" is never read.
    EXPECT_EQ(plainText(parseRtf("{\\rtf1 " + std::string(kMaxInputBytes, 'z') + "beyond}")).size(),
              kMaxInputBytes - 7);
}

} // namespace
} // namespace brindle::rtf
