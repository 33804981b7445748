/*
 * Turns a parsed RTF document into a QTextDocument, or shows text that is not RTF as plain text.
 * setRtfText checks isRtf and then either hands parseRtf's result to fillDocument or sets the text
 * as plain text. fillDocument walks the paragraphs and their runs. blockFormat maps each
 * paragraph's format to a block format, and charFormat maps each run's format to a character
 * format, looking up font names and link addresses in the parsed document by their indices. Undo
 * is switched off while filling and then set back to what it was.
 */
#include "help/RtfReader.h"

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "common/gui/QtBridge.h"

namespace brindle {

namespace {

// Twips to the document's pixels at 96 pixels per inch.
qreal pixels(std::int32_t twips)
{
    // 1440 twips per inch over 96 pixels per inch gives 15 twips per pixel, so 720 twips (half an
    // inch) becomes 48 pixels.
    return twips / 15.0;
}

QColor rgbColor(std::uint32_t rgb)
{
    // Takes the three low bytes of 0xRRGGBB and ignores anything above bit 23; for example,
    // 0x2199D5 gives red 33, green 153, blue 213.
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

Qt::Alignment toQtAlignment(rtf::TAlignment alignment)
{
    switch (alignment) {
    case rtf::TAlignment::Center:
        return Qt::AlignHCenter;
    case rtf::TAlignment::Right:
        // AlignAbsolute keeps Right meaning the right edge even in right-to-left text, as RTF's
        // alignment does.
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
    // RTF sizes are in half points, so the default 24 becomes 12 points.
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
    // QChar and char16_t each hold one UTF-16 code unit, so the run's buffer is read unchanged and
    // surrogate pairs stay pairs.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

} // namespace

void fillDocument(QTextDocument& document, const rtf::TDocument& rtfDocument)
{
    // The setting is saved so that the fill is not recorded as an undoable edit, while the
    // caller's own undo setting survives.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // Clearing leaves one empty block. The first paragraph takes that block's format instead of
    // inserting a new block, so no empty paragraph is left at the top.
    document.clear();
    QTextCursor cursor(&document);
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
    document.setUndoRedoEnabled(undo);
}

void setRtfText(QTextDocument& document, const std::string& text)
{
    if (rtf::isRtf(text)) {
        fillDocument(document, rtf::parseRtf(text));
        return;
    }
    // Text that is not RTF is cut at the same byte limit the parser reads up to; shorter text is
    // taken whole.
    const std::string_view shown = std::string_view(text).substr(0, rtf::kMaxInputBytes);
    document.setPlainText(toQString(shown));
}

} // namespace brindle
