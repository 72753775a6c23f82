/*
 * Converts a selection's ranges to a list of rows and back, keeping the order in which the rows
 * were selected.
 */
#include "ui/dialogs/selection_order.h"

#include <QAbstractItemModel>

namespace flimbrel {

std::vector<int> rowsInSelectionOrder(const QItemSelection& selection, int rowCount)
{
    std::vector<int> rows;
    // A single range cannot repeat a row, so a select-all needs no table of seen rows.
    if (selection.size() == 1) {
        const QItemSelectionRange& only = selection.first();
        rows.reserve(static_cast<std::size_t>(only.height()));
        for (int row = only.top(); row <= only.bottom(); ++row) {
            rows.push_back(row);
        }
        return rows;
    }
    // Ranges overlap only when several were picked by hand.
    std::vector<bool> seen(static_cast<std::size_t>(rowCount), false);
    for (const QItemSelectionRange& range : selection) {
        // The bound on rowCount keeps the index inside `seen`. Ranges 5-7 and then 6-8 give 5, 6,
        // 7, 8.
        for (int row = range.top(); row <= range.bottom() && row < rowCount; ++row) {
            if (!seen[static_cast<std::size_t>(row)]) {
                seen[static_cast<std::size_t>(row)] = true;
                rows.push_back(row);
            }
        }
    }
    return rows;
}

QItemSelection selectionOfRows(const std::vector<int>& rows, const QAbstractItemModel& model)
{
    QItemSelection selection;
    const int lastColumn = model.columnCount() - 1;
    // Only ascending neighbours are joined, so the order survives: 3, 4, 5, 9, 8 becomes the
    // ranges 3-5, 9 and 8.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) {
            ++end;
        }
        selection.append(
            QItemSelectionRange(model.index(rows[i], 0), model.index(rows[end - 1], lastColumn)));
        i = end;
    }
    return selection;
}

}  // namespace flimbrel
