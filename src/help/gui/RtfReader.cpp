// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/gui/RtfReader.h"

#include <QColor>
#include <QFont>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "common/gui/QtBridge.h"

namespace brindle {

namespace {

// Twips to the document's pixels at 96 pixels per inch.
qreal pixels(std::int32_t twips)
{
    return twips / 15.0;
}

QColor rgbColor(std::uint32_t rgb)
{
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

Qt::Alignment toQtAlignment(rtf::TAlignment alignment)
{
    switch (alignment) {
    case rtf::TAlignment::Center:
        return Qt::AlignHCenter;
    case rtf::TAlignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case rtf::TAlignment::Justify:
        return Qt::AlignJustify;
    case rtf::TAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

QTextBlockFormat blockFormat(const rtf::TParagraphFormat& format)
{
    QTextBlockFormat block;
    block.setAlignment(toQtAlignment(format.alignment));
    block.setLeftMargin(pixels(format.leftIndent));
    block.setRightMargin(pixels(format.rightIndent));
    block.setTextIndent(pixels(format.firstLineIndent));
    block.setTopMargin(pixels(format.spaceBefore));
    block.setBottomMargin(pixels(format.spaceAfter));
    // A hanging indent's first tab (after a bullet) reaches the paragraph's left indent.
    if (format.firstLineIndent < 0)
        block.setTabPositions({QTextOption::Tab(-pixels(format.firstLineIndent), QTextOption::LeftTab)});
    return block;
}

QTextCharFormat charFormat(const rtf::TCharFormat& format, const rtf::TDocument& document)
{
    QTextCharFormat chars;
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    chars.setFontStrikeOut(format.strike);
    chars.setFontPointSize(format.fontSizeHalfPoints / 2.0);
    if (format.font >= 0)
        chars.setFontFamilies({toQString(document.fontNames[static_cast<std::size_t>(format.font)])});
    if (format.color)
        chars.setForeground(rgbColor(*format.color));
    if (format.highlight)
        chars.setBackground(rgbColor(*format.highlight));
    if (format.link >= 0) {
        chars.setAnchor(true);
        chars.setAnchorHref(toQString(document.links[static_cast<std::size_t>(format.link)]));
    }
    return chars;
}

QString fromUtf16(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Watches the words of a text given piece by piece (a word may run across pieces) for one longer
// than kMaxWrappedWordLength.
class TLongWordWatch
{
public:
    void add(QStringView text)
    {
        for (const QChar c : text) {
            m_length = c.isSpace() ? 0 : m_length + 1;
            m_found = m_found || m_length > kMaxWrappedWordLength;
        }
    }
    void endWord() { m_length = 0; }
    bool found() const { return m_found; }

private:
    std::size_t m_length = 0;
    bool m_found = false;
};

// Qt breaks a word wider than the line only after it has looked for the word's end, and looks
// again for every line the word fills: a word of n characters costs n squared steps, minutes
// for a word of a megabyte. A document holding a word longer than a line can show is wrapped
// anywhere instead, at the cost of any other text; others wrap at word boundaries as usual.
void setWrapMode(QTextDocument& document, bool holdsLongWord)
{
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(holdsLongWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

bool holdsLongWord(const rtf::TDocument& rtfDocument)
{
    TLongWordWatch watch;
    for (const rtf::TParagraph& paragraph : rtfDocument.paragraphs) {
        watch.endWord();
        for (const rtf::TRun& run : paragraph.runs)
            watch.add(QStringView(run.text.data(), static_cast<qsizetype>(run.text.size())));
    }
    return watch.found();
}

bool holdsLongWord(const QString& text)
{
    TLongWordWatch watch;
    watch.add(text);
    return watch.found();
}

} // namespace

void fillDocument(QTextDocument& document, const rtf::TDocument& rtfDocument)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    setWrapMode(document, holdsLongWord(rtfDocument));
    QTextCursor cursor(&document);
    // One edit block: the document is laid out once at its end, not again after every run.
    cursor.beginEditBlock();
    bool first = true;
    for (const rtf::TParagraph& paragraph : rtfDocument.paragraphs) {
        if (first)
            cursor.setBlockFormat(blockFormat(paragraph.format));
        else
            cursor.insertBlock(blockFormat(paragraph.format));
        first = false;
        for (const rtf::TRun& run : paragraph.runs)
            cursor.insertText(fromUtf16(run.text), charFormat(run.format, rtfDocument));
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

void setRtfText(QTextDocument& document, const std::string& text)
{
    if (rtf::isRtf(text)) {
        fillDocument(document, rtf::parseRtf(text));
        return;
    }
    const QString shown = toQString(std::string_view(text).substr(0, rtf::kMaxInputBytes));
    document.clear();
    setWrapMode(document, holdsLongWord(shown));
    document.setPlainText(shown);
}

} // namespace brindle
