// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RankedListModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include "common/TextHelpers.h"
#include "common/gui/QtBridge.h"

namespace brindle {

TRankedListModel::TRankedListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// A flat table: a valid parent has no children, so a view never looks below the top level.
int TRankedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TRankedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

// The score column shows the row's caption, and any other column shows the tag.
const std::string& TRankedListModel::cell(const Row& row, int column) const
{
    return column == scoreColumn ? row.caption : row.tag;
}

QVariant TRankedListModel::data(const QModelIndex& index, int role) const
{
    // A row index past the end gets an empty value, so a view asking after a clear or a shorter
    // fill reads nothing.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    // Only the tag column answers the matched-letters role; every other column gets nothing for it
    // and is painted plainly by the delegate.
    if (role == kMatchedLettersRole && index.column() == tagColumn)
        return matchedLetters(row);
    if (role != Qt::DisplayRole)
        return {};
    return toQString(cell(row, index.column()));
}

// Worked out for the rows painted only: a list can hold hundreds of thousands of rows.
QVariant TRankedListModel::matchedLetters(const Row& row) const
{
    // A term with no matching query gives an empty list, which also makes the delegate fall back
    // to plain painting.
    if (row.term >= m_queries.size())
        return QVariant::fromValue(QList<int>());
    return QVariant::fromValue(matchedRanges(row.tag, matchedTagLetters(m_queries[row.term], row.tag)));
}

// Turns marks on UTF-8 bytes into flat (start, length) pairs in QString code units, one pair per
// run of marked characters. For "né" with byte 1 marked, 'n' is unit 0 and 'é' (bytes 1 and 2) is
// unit 1, giving {1, 1}. markedBytes must be at least as long as text.
QList<int> matchedRanges(std::string_view text, const std::vector<bool>& markedBytes)
{
    QList<int> ranges;
    int unit = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // Any lead below 0xC0, a stray continuation byte included, counts as one byte. A four-byte
        // character becomes two code units, a surrogate pair, which units takes from the QString.
        std::size_t length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        length = std::min(length, text.size() - at);
        // A broken sequence becomes one replacement character per byte it holds up to the break.
        const QString character = QString::fromUtf8(text.data() + at, static_cast<qsizetype>(length));
        // A character counts as marked when any one of its bytes is.
        const bool marked
            = std::any_of(markedBytes.begin() + static_cast<std::ptrdiff_t>(at),
                          markedBytes.begin() + static_cast<std::ptrdiff_t>(at + length), [](bool b) { return b; });
        const int units = static_cast<int>(character.size());
        if (marked) {
            // A run that ends exactly where this character starts is lengthened, so neighbouring
            // marked characters make one bold range rather than many.
            if (!ranges.isEmpty() && ranges[ranges.size() - 2] + ranges.back() == unit)
                ranges.back() += units;
            else
                ranges << unit << units;
        }
        unit += units;
        at += length;
    }
    return ranges;
}

void TMatchedLettersDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QList<int> ranges = index.data(TRankedListModel::kMatchedLettersRole).value<QList<int>>();
    if (ranges.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws the background, selection and focus without the text, which is then drawn
    // once, with its bold ranges, by the layout below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QList<QTextLayout::FormatRange> formats;
    // Reads the list two at a time; k + 1 < size stops short of a lone last value.
    for (qsizetype k = 0; k + 1 < ranges.size(); k += 2) {
        QTextLayout::FormatRange range;
        range.start = ranges[k];
        range.length = ranges[k + 1];
        range.format.setFontWeight(QFont::Bold);
        formats.append(range);
    }
    QTextLayout layout(text, opt.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A single line wide enough never to wrap; text past the cell is cut off by the clip
    // rectangle, not elided.
    line.setLineWidth(1e6);
    layout.endLayout();

    const QRect textRect
        = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
              .adjusted(style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1, 0, 0, 0);
    // The pen follows the enabled and selected states, so the text stays readable on the selection
    // highlight.
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(
        opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Centres the line vertically in the text rectangle.
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2.0;
    layout.draw(painter, QPointF(textRect.left(), top));
    painter->restore();
}

QVariant TRankedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == scoreColumn ? tr("Score (%)") : tr("Tag");
}

// Columns other than the two known ones are ignored. Precomputes one key per row, stable-sorts a
// permutation so rows with equal keys keep their previous order, then moves the rows into that
// order.
void TRankedListModel::sort(int column, Qt::SortOrder order)
{
    if (column != scoreColumn && column != tagColumn)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newOrder(m_rows.size());
    std::iota(newOrder.begin(), newOrder.end(), 0);
    const auto sortBy = [&](const auto& keys) {
        std::stable_sort(newOrder.begin(), newOrder.end(), [&](int a, int b) {
            const auto& ka = keys[static_cast<std::size_t>(a)];
            const auto& kb = keys[static_cast<std::size_t>(b)];
            // Descending swaps the operands rather than negating the test, which keeps a strict
            // ordering for std::stable_sort.
            return order == Qt::AscendingOrder ? ka < kb : kb < ka;
        });
    };
    if (column == scoreColumn)
        sortBy(scoreKeys());
    else
        sortBy(tagKeys());

    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of newOrder, from old row to new: newOrder {2, 0, 1} gives newRowOf {1, 2, 0}.
    std::vector<int> newRowOf(m_rows.size());
    for (std::size_t i = 0; i < newOrder.size(); ++i) {
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(newOrder[i])]));
        newRowOf[static_cast<std::size_t>(newOrder[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);

    // The selection and the current row follow their rows to their new places.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TRankedListModel::beginUpdate()
{
    // Calls nest: only the outermost begin and end reset the model. clear and addRow inside a
    // batch send no signals of their own and rely on that reset.
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TRankedListModel::endUpdate()
{
    // An end without a matching begin is ignored.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        endResetModel();
}

void TRankedListModel::clear()
{
    const bool batch = isUpdating();
    if (!batch)
        beginResetModel();
    m_rows.clear();
    if (!batch)
        endResetModel();
}

void TRankedListModel::addRow(std::string_view caption, std::string_view tag, std::uint8_t term)
{
    const bool batch = isUpdating();
    const int row = static_cast<int>(m_rows.size());
    // Outside a batch each row is announced as an insertion at the end.
    if (!batch)
        beginInsertRows({}, row, row);
    m_rows.push_back({std::string(caption), std::string(tag), term});
    if (!batch)
        endInsertRows();
}

std::vector<double> TRankedListModel::scoreKeys() const
{
    std::vector<double> keys(m_rows.size());
    // A caption that is not a number sorts as 0.
    std::transform(m_rows.begin(), m_rows.end(), keys.begin(),
                   [](const Row& row) { return listCellNumber(row.caption); });
    return keys;
}

// Sort keys compare as the user's locale orders text, ignoring letter case, and are computed
// once per row rather than once per comparison. The C locale (no locale set) orders by code
// unit, which puts every capital before every small letter; English order stands in for it.
std::vector<QCollatorSortKey> TRankedListModel::tagKeys() const
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode orders "tag2" before "tag10"; tags are trimmed so leading blanks do not move
    // them.
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_rows.size());
    for (const Row& row : m_rows)
        keys.push_back(collator.sortKey(toQString(TrimView(row.tag))));
    return keys;
}

double listCellNumber(std::string_view text)
{
    const std::string_view trimmed = TrimView(text);
    double value = 0.0;
    // The whole trimmed text must parse: "12.5" gives 12.5, while "12%", "+3" (from_chars takes no
    // plus sign) and "" give 0.0.
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // A tag named "nan" is no number either: it would not order against the others.
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || std::isnan(value))
        return 0.0;
    return value;
}

} // namespace brindle
