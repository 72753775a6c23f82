#include "ui/window/list_box.h"

#include <QStyledItemDelegate>

namespace flimbrel {

namespace {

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

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new FontHighRows(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ListBox::setLines(const std::vector<std::string>& lines)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        items.append(QString::fromStdString(line));
    clear();
    addItems(items);
}

std::vector<int> ListBox::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    return rows;
}

int ListBox::rowHeight() const { return fontMetrics().height(); }

void ListBox::fitWholeRows()
{
    const int frame = 2 * frameWidth();
    const int rows = std::max(1, (height() - frame) / rowHeight());
    resize(width(), rows * rowHeight() + frame);
}

}  // namespace flimbrel
