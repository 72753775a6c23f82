#pragma once

#include <QItemSelection>
#include <vector>

namespace flimbrel {

// The selected rows in the order they were selected: range by range as the selection holds
// them, each from top to bottom, a row that two ranges share counted once. The selection's
// own list of rows checks every row against every range, far too slow for a select-all of
// a big folder; this is one pass.
std::vector<int> rowsInSelectionOrder(const QItemSelection& selection, int rowCount);

// The selection of these rows, in this order, neighbours joined into ranges.
QItemSelection selectionOfRows(const std::vector<int>& rows, const QAbstractItemModel& model);

}  // namespace flimbrel
