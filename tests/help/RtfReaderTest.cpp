// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <gtest/gtest.h>

#include "LaunchedArguments.h"
#include "QtAppEnvironment.h"
#include "TempFolder.h"
#include "common/gui/QtBridge.h"
#include "help/gui/RichEdit.h"
#include "help/gui/RtfReader.h"

namespace brindle {
namespace {

// Registering the environment during static initialisation makes a QApplication exist before any
// test runs; the pointer is kept only so the call takes place.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// What a stretch of the built document must look like: its text and, when given, its format.
struct Span
{
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // An invalid QColor means no foreground colour was set on the fragment.
    QColor color = {};
    // Empty means the fragment is no anchor.
    std::string link = {};
};

// The document's text fragments in order, merged where neighbours look alike.
std::vector<Span> spansOf(const QTextDocument& document)
{
    std::vector<Span> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A "\n" span goes between blocks, so paragraph breaks show up in the description.
        if (block != document.begin())
            spans.push_back({"\n"});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Each QTextFragment is already a stretch of one char format, so no merging is done
            // here. Bold counts only at a weight of exactly QFont::Bold. A colour is read only
            // when the format itself sets a foreground brush.
            Span span{toStdString(fragment.text()),
                      format.fontWeight() == QFont::Bold,
                      format.fontItalic(),
                      format.fontUnderline(),
                      format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(),
                      format.isAnchor() ? toStdString(format.anchorHref()) : std::string()};
            spans.push_back(span);
        }
    }
    return spans;
}

std::string describe(const std::vector<Span>& spans)
{
    std::string out;
    for (const Span& span : spans) {
        // Renders as "[text b i u #rrggbb ->link]", so that one string comparison checks a whole
        // document and shows every difference.
        out += "[" + span.text + (span.bold ? " b" : "") + (span.italic ? " i" : "") + (span.underline ? " u" : "");
        if (span.color.isValid())
            out += " " + toStdString(span.color.name());
        if (!span.link.empty())
            out += " ->" + span.link;
        out += "]";
    }
    return out;
}

// Snippets as word processors write them, and the document each must give.
TEST(RtfReaderTest, SnippetsGiveTheirDocuments)
{
    struct Case
    {
        std::string rtf;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"{\\rtf1 Hello}", "[Hello]"},
        {"(EMPTY DOCUMENT)", "[(EMPTY DOCUMENT)]"},
        {" {\\rtf1 not at the start}", "[ {\\rtf1 not at the start}]"},
        {"{\\rtf1 a {\\b bold} \\i it\\i0  z}", "[a ][bold b][ ][it i][ z]"},
        // What WordPad writes.
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
         "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 First \\cf1\\b red bold\\cf0\\b0 .\\par\r\n"
         "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 Item\\par\r\n"
         "\\pard\\sa200\\sl276\\slmult1 Caf\\'e9 \\u8364?\\par\r\n}\r\n",
         "[First ][red bold b #ff0000][.][\n][\u2022\t][Item][\n][Café €]"},
        // What Word writes for a link: the field's result is shown, linked.
        {"{\\rtf1 See {\\field{\\*\\fldinst{\\rtlch HYPERLINK \"https://example.org/\" }}"
         "{\\fldrslt{\\rtlch\\ul\\cf1 the site}}} now.}",
         "[See ][the site u ->https://example.org/][ now.]"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"file:///etc/passwd\"}}{\\fldrslt{\\ul here}}}}", "[here u]"},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"mailto:help@example.org\"}}{\\fldrslt mail}}}",
         "[mail ->mailto:help@example.org]"},
        {"{\\rtf1 cut off {\\b in the mid", "[cut off ][in the mid b]"},
        {"{\\rtf1 a\\par b}}}}}}", "[a][\n][b]"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, so nothing set by one case carries over to the next.
        QTextDocument document;
        setRtfText(document, c.rtf);
        EXPECT_EQ(describe(spansOf(document)), c.expected) << c.rtf;
    }
}

// Joins `times` copies of `piece`; a count of zero or less gives an empty string.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// However many runs and paragraphs, the document changes (and is laid out) as often as for one.
TEST(RtfReaderTest, ADocumentIsBuiltInOneChange)
{
    QTextDocument document;
    document.documentLayout(); // laid out as a text box's document is; only then are changes reported
    int changes = 0;
    // Counts every contentsChange the document emits.
    QObject::connect(&document, &QTextDocument::contentsChange, [&changes](int, int, int) { ++changes; });
    const auto changesFor = [&](int paragraphs) {
        changes = 0;
        // Each paragraph holds three runs in two formats, so 300 paragraphs make 900 runs. The
        // trailing \par adds no empty block, so the block count equals `paragraphs`.
        setRtfText(document, "{\\rtf1 " + repeated("\\b bold\\b0  plain {\\i it}\\par ", paragraphs) + "}");
        EXPECT_EQ(document.blockCount(), paragraphs);
        return changes;
    };
    // Each call resets `changes`, so the order in which the two calls run does not matter.
    EXPECT_EQ(changesFor(300), changesFor(1));
}

// A word longer than kMaxWrappedWordLength (counted across runs, not across paragraphs) makes
// the document wrap anywhere; the next document without one wraps at word boundaries again.
TEST(RtfReaderTest, LongWordsMakeTheDocumentWrapAnywhere)
{
    const auto anywhere = QTextOption::WrapAnywhere;
    const auto boundary = QTextOption::WrapAtWordBoundaryOrAnywhere;
    // One letter over the limit wraps anywhere, while exactly kMaxWrappedWordLength letters still
    // wraps at boundaries, so the limit itself is allowed.
    const std::string longWord(kMaxWrappedWordLength + 1, 'x');
    const std::string longestWrapped(kMaxWrappedWordLength, 'x');
    const std::string halfWord(kMaxWrappedWordLength / 2 + 1, 'x');
    struct Case
    {
        std::string text;
        QTextOption::WrapMode expected;
    };
    // The third case gives 2 × (kMaxWrappedWordLength / 2 + 1) letters with no blank, which is
    // more than the limit; the word is split only by run changes. The fourth puts two half words
    // over the limit together, but a \par divides them. Plain text follows the same rule, with
    // "\n" as the break.
    const std::vector<Case> cases = {
        {"{\\rtf1 short words " + longWord + " and more}", anywhere},
        {"{\\rtf1 " + longestWrapped + "}", boundary},
        {"{\\rtf1 " + repeated("\\b x\\b0 y", static_cast<int>(kMaxWrappedWordLength / 2) + 1) + "}", anywhere},
        {"{\\rtf1 " + halfWord + "\\par " + halfWord + "}", boundary},
        {longWord, anywhere},
        {halfWord + "\n" + halfWord, boundary},
        {"plain words", boundary},
    };
    // One document serves every case, so a wrap mode left by one case has to be reset by the next.
    QTextDocument document;
    for (const Case& c : cases) {
        setRtfText(document, c.text);
        EXPECT_EQ(document.defaultTextOption().wrapMode(), c.expected) << c.text;
    }
}

TEST(RtfReaderTest, ParagraphAndCharacterDetails)
{
    QTextDocument document;
    setRtfText(document,
               "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}}{\\colortbl;\\red0\\green128\\blue0;}"
               "\\pard\\qc\\li1440\\ri720\\sb300\\sa150\\f0\\fs32\\highlight1 centred\\par"
               "\\pard\\qr right\\line next\\par\\pard\\qj\\fi-360\\li360 just}");
    const QTextBlock first = document.begin();
    EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
    // Twips become pixels at 1440 per inch and 96 dpi, that is twips / 15: 1440 → 96, 720 → 48,
    // 300 → 20, 150 → 10. \fi-360 likewise becomes -24.
    EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 96.0);
    EXPECT_DOUBLE_EQ(first.blockFormat().rightMargin(), 48.0);
    EXPECT_DOUBLE_EQ(first.blockFormat().topMargin(), 20.0);
    EXPECT_DOUBLE_EQ(first.blockFormat().bottomMargin(), 10.0);
    const QTextCharFormat chars = first.begin().fragment().charFormat();
    // \fs32 is in half-points, so it gives 16 points.
    EXPECT_DOUBLE_EQ(chars.fontPointSize(), 16.0);
    EXPECT_EQ(chars.fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    // \highlight1 uses colour-table entry 1 as the background.
    EXPECT_EQ(chars.background().color(), QColor(0, 128, 0));

    const QTextBlock second = first.next();
    // AlignAbsolute keeps \qr on the right in right-to-left text as well.
    EXPECT_EQ(second.blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
    // \line becomes a line separator inside the block; it starts no new block.
    EXPECT_EQ(second.text(), QString("right") + QChar::LineSeparator + "next");
    const QTextBlock third = second.next();
    EXPECT_EQ(third.blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(third.blockFormat().textIndent(), -24.0);
    // The trailing text without a \par still forms the third block.
    EXPECT_EQ(document.blockCount(), 3);
}

TEST(RichEditTest, RemembersItsDocumentAndScrollBars)
{
    TRichEdit box;
    // A new box has no document name holder and starts without both scroll bars.
    EXPECT_EQ(box.getDocumentNameHolder(), nullptr);
    EXPECT_FALSE(box.hasScrollBarsBoth());
    box.setScrollBars(TScrollStyle::ssBoth);
    EXPECT_TRUE(box.hasScrollBarsBoth());
    // ssBoth shows the horizontal bar as needed; ssVertical turns it off and keeps the vertical
    // bar as needed.
    EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    box.setScrollBars(TScrollStyle::ssVertical);
    EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    box.setDocumentNameHolder(std::make_unique<TStringHolder>("a.rtf"));
    // The hint becomes the box's tool tip.
    box.setHint("a.rtf");
    EXPECT_EQ(box.getDocumentNameHolder()->text(), "a.rtf");
    EXPECT_EQ(box.toolTip(), "a.rtf");
    box.setRichText("{\\rtf1 {\\b x}y}");
    EXPECT_EQ(box.toPlainText(), "xy");
    // Text that doesn't begin with "{\rtf" is shown verbatim, control words included.
    box.setRichText("plain {\\b");
    EXPECT_EQ(box.toPlainText(), "plain {\\b");
}

// A click on a link hands its address to the desktop's opener; a drag across it does not.
TEST(RichEditTest, ClickedLinksOpen)
{
    const TempFolder bin;
    // A temporary folder goes first and alone on PATH, holding an "xdg-open" that links to the
    // argument printer. That printer writes its arguments to the file named by
    // BRINDLE_PRINT_ARGS_OUT, so the click's launch is recorded and no real opener runs.
    std::filesystem::create_symlink(BRINDLE_PRINT_ARGS, bin.path() + "/xdg-open");
    const std::string savedPath = std::getenv("PATH");
    const std::string out = bin.path() + "/args";
    ::setenv("PATH", bin.path().c_str(), 1);
    ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);

    TRichEdit box;
    box.resize(400, 100);
    box.setRichText("{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/help?q=1\"}}{\\fldrslt{\\ul "
                    "a link to click}}} and text}");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // A point 20 pixels right of the first line's start lies inside "a link to click", which opens
    // the text.
    const QPoint onLink = box.cursorRect(QTextCursor(box.document()->findBlockByNumber(0))).center() + QPoint(20, 0);
    // The point is checked to be on the link before the click, so a wrong position fails here and
    // never launches anything.
    ASSERT_EQ(box.anchorAt(onLink), "https://example.org/help?q=1");
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    const TDynamicStringArray arguments = launchedArguments(out);

    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("BRINDLE_PRINT_ARGS_OUT");
    EXPECT_EQ(arguments, TDynamicStringArray{"https://example.org/help?q=1"});
}

} // namespace
} // namespace brindle
