// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QCollatorSortKey>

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
    void addRow(std::string_view caption, std::string_view tag);
    const std::string& tag(std::size_t row) const { return m_rows[row].tag; }

private:
    struct Row
    {
        std::string caption;
        std::string tag;
    };

    const std::string& cell(const Row& row, int column) const;
    std::vector<double> scoreKeys() const;
    std::vector<QCollatorSortKey> tagKeys() const;

    std::vector<Row> m_rows;
    int m_updateDepth = 0;
};

// The number a list cell sorts by: its text read as a decimal number, blanks around it allowed;
// 0 when it is not one.
double listCellNumber(std::string_view text);

} // namespace brindle
