#include "ui/window/list_box.h"

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace flimbrel {

namespace {

// Rows laid out at a time between passes of the event loop: well under a millisecond of work,
// and a million rows laid out in a fifth of a second.
constexpr int kRowsPerBatch = 5000;

class FontHighRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height());
        return size;
    }
};

}  // namespace

FrameRows::FrameRows(const FrameList& frames, Shows shows, QObject* parent)
    : QAbstractListModel(parent), frames_(frames), shows_(shows), rows_(frames.count())
{
}

int FrameRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant FrameRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ || index.row() >= frames_.count())
        return {};
    const std::string_view text =
        shows_ == Shows::Paths ? frames_.pathAt(index.row()) : frames_.nameAt(index.row());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void FrameRows::beginChange() { beginResetModel(); }

void FrameRows::endChange()
{
    rows_ = frames_.count();
    endResetModel();
}

ListBox::ListBox(QWidget* parent) : QListView(parent)
{
    setItemDelegate(new FontHighRows(this));
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(kRowsPerBatch);
    // Scrolling by rows has QListView copy the position of every row each time it sets up its
    // scroll bar, which holds the window for milliseconds a box with a million rows; by pixels
    // it costs nothing, and snapping to whole rows keeps the top row whole as before.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const int row = rowHeight();
        if (value % row != 0)
            verticalScrollBar()->setValue((value + row / 2) / row * row);
    });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ListBox::showFrames(const FrameList& frames, FrameRows::Shows shows)
{
    auto* rows = new FrameRows(frames, shows, this);
    setModel(rows);
    delete rows_;
    rows_ = rows;
}

int ListBox::count() const { return model()->rowCount(); }

QString ListBox::text(int row) const { return indexOfRow(row).data().toString(); }

QModelIndex ListBox::indexOfRow(int row) const { return model()->index(row, 0); }

std::vector<RowRange> ListBox::selectedRanges() const
{
    std::vector<RowRange> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.push_back({range.top(), range.bottom()});
    return ranges;
}

std::vector<int> ListBox::selectedRows() const
{
    std::vector<int> rows;
    for (const RowRange& range : selectedRanges())
        for (int row = range.first; row <= range.last; ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// QListView looks at every row for one it might have hidden, and makes an index of each row a
// rectangle touches: a million of them for Shift+End in a million frames. Here no row is ever
// hidden and the rows are one column of equal height, so the rows selected are always the one
// range between two rows.
void ListBox::selectAll()
{
    if (selectionMode() != ExtendedSelection || count() == 0) {
        QListView::selectAll();
        return;
    }
    selectionModel()->select(QItemSelection(indexOfRow(0), indexOfRow(count() - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

void ListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const QModelIndex top = indexAt(area.topLeft());
    const QModelIndex bottom = indexAt(area.bottomLeft());
    if (!top.isValid() || !bottom.isValid()) {
        // A corner off the rows, as when dragging past the last one: few rows, Qt's own way.
        QListView::setSelection(rect, command);
        return;
    }
    selectionModel()->select(QItemSelection(top, bottom), command);
}

int ListBox::rowHeight() const { return fontMetrics().height(); }

void ListBox::fitWholeRows()
{
    const int frame = 2 * frameWidth();
    const int rows = std::max(1, (height() - frame) / rowHeight());
    resize(width(), rows * rowHeight() + frame);
}

}  // namespace flimbrel
