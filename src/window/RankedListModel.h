// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <QStyledItemDelegate>

#include "searchrun/SearchScoring.h"

namespace brindle {

// The rows of the ranked list: a score in percent and a tag name each. A search adds tens of
// thousands of rows at once, so the rows are plain strings converted only for the rows a view
// shows, and a batch of changes reaches the views as one reset.
class TRankedListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        scoreColumn,
        tagColumn,
        columnCount_
    };

    // The tag cell's matched letters: a QList<int> of start and length pairs, in the UTF-16
    // units of the cell's text; empty for a row without its term.
    static constexpr int kMatchedLettersRole = Qt::UserRole + 1;
    // A row that scored against no known term (rows added without their terms).
    static constexpr std::uint8_t kNoTerm = 0xff;

    explicit TRankedListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Scores compare as numbers (a text that is no number counts as 0), tag names as text in the
    // user's locale, ignoring case. Rows that compare equal keep their order, so sorting by
    // score keeps the ranking among equal scores.
    void sort(int column, Qt::SortOrder order) override;

    // Between these the rows may change freely; the views learn of it once, at the end.
    // Batches nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    void clear();
    // The terms the rows to come scored against, as the nested-tags rule applied them.
    void setQueries(std::vector<NestedTagsQuery> queries) { m_queries = std::move(queries); }
    void addRow(std::string_view caption, std::string_view tag, std::uint8_t term = kNoTerm);
    const std::string& tag(std::size_t row) const { return m_rows[row].tag; }

private:
    struct Row
    {
        std::string caption;
        std::string tag;
        std::uint8_t term = kNoTerm;
    };

    const std::string& cell(const Row& row, int column) const;
    QVariant matchedLetters(const Row& row) const;
    std::vector<double> scoreKeys() const;
    std::vector<QCollatorSortKey> tagKeys() const;

    std::vector<Row> m_rows;
    std::vector<NestedTagsQuery> m_queries;
    int m_updateDepth = 0;
};

// Draws a tag cell with the letters that matched its term in bold, which reads on the
// selection's colours as on the list's; other cells as the style draws them.
class TMatchedLettersDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The matched letters of a UTF-8 text as start and length pairs in the UTF-16 units of the text
// converted to a QString: a character counts as matched when any of its bytes is.
QList<int> matchedRanges(std::string_view text, const std::vector<bool>& markedBytes);

// The number a list cell sorts by: its text read as a decimal number, blanks around it allowed;
// 0 when it is not one.
double listCellNumber(std::string_view text);

} // namespace brindle
