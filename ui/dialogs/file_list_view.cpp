#include "ui/dialogs/file_list_view.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <array>
#include <numeric>

namespace flimbrel {

FileListView::FileListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Every row is as high as the next. Said so, the view stops measuring each row to place
    // a selection, which made a select-all linger over every file's text.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);  // a long name keeps its end, where numbers and suffix are
    setSortingEnabled(false);           // the listing thread sorted the entries
    // Chosen files can be dragged out, to a file manager or another program, as their addresses.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

void FileListView::setNotice(const QString& notice)
{
    if (notice == notice_) {
        return;
    }
    notice_ = notice;
    viewport()->update();
    // Painted, the notice is only seen: the list's description gives it to screen readers,
    // and where Qt can announce, it is said as it comes.
    setAccessibleDescription(notice);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!notice.isEmpty() && QAccessible::isActive()) {
        QAccessibleAnnouncementEvent announcement(this, notice);
        QAccessible::updateAccessibility(&announcement);
    }
#endif
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (modifiers == Qt::NoModifier || modifiers == Qt::KeypadModifier);
    if (!enter && (event->key() != Qt::Key_Backspace || modifiers != Qt::NoModifier)) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // Taken here: passed on, Enter would make the dialog's default button act on it as well.
    event->accept();
    if (enter) {
        emit enterPressed();
    } else {
        emit backspacePressed();
    }
}

void FileListView::selectAll()
{
    QAbstractItemModel* rows = model();
    if (rows == nullptr || selectionModel() == nullptr || selectionMode() != ExtendedSelection ||
        rows->rowCount() == 0) {
        QTreeView::selectAll();
        return;
    }
    selectionModel()->select(
        QItemSelection(rows->index(0, 0), rows->index(rows->rowCount() - 1, rows->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::setSelectionModel(QItemSelectionModel* selectionModel)
{
    QTreeView::setSelectionModel(selectionModel);
    // The header asks whether each whole column is selected at every paint after a change of
    // the selection, which looks at every row: 75 ms after a select-all of a million files.
    // Nothing selects columns here, so it is given a selection of its own that stays empty.
    if (model() != nullptr) {
        header()->setSelectionModel(new QItemSelectionModel(model(), header()));
    }
}

void FileListView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (!notice_.isEmpty()) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, notice_);
    }
}

void fitDetailColumns(QTreeView& view, const QScreen* screen)
{
    QHeaderView& header = *view.header();
    const QFontMetrics text = view.fontMetrics();
    const QStyle& style = *view.style();
    // A cell's margins on both sides, and room for the file icon before the name.
    const int margins = 2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
                        2 * text.averageCharWidth();
    const int icon = style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view) + view.indentation();

    // What the widest entry of a folder of frames shows in each column, as the file system
    // model writes it: a longish name, a size in the hundreds of units, the type's description
    // and a date with two-digit day, hour and minute.
    const QLocale locale = QLocale::system();
    const std::array<QString, 4> entry{
        QStringLiteral("animation frame 00000.bmp"), locale.formattedDataSize(999'990'000),
        QMimeDatabase().mimeTypeForFile("frame.bmp", QMimeDatabase::MatchExtension).comment(),
        locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)};
    int needed = 0;
    for (int column = 0; column < static_cast<int>(entry.size()) && column < header.count(); ++column) {
        const int cell = text.horizontalAdvance(entry[static_cast<std::size_t>(column)]) + margins +
                         (column == 0 ? icon : 0);
        const int width = qMax(cell, header.sectionSizeHint(column));
        header.resizeSection(column, width);
        needed += width;
    }

    // Before the dialog is first shown, its layout and a splitter place their widgets only when
    // asked, and the view lays out its viewport later still: the view's inside is the width.
    QWidget& dialog = *view.window();
    dialog.layout()->activate();
    if (auto* splitter = qobject_cast<QSplitter*>(view.parentWidget())) {
        splitter->refresh();
    }
    const int missing = needed - view.contentsRect().width();
    if (missing <= 0) {
        return;
    }
    int width = dialog.width() + missing;
    if (screen) {
        width = qMin(width,
                     screen->availableGeometry().width() - (dialog.frameGeometry().width() - dialog.width()));
    }
    dialog.resize(width, dialog.height());
}

std::vector<int> rowsInSelectionOrder(const QItemSelection& selection, int rowCount)
{
    std::vector<int> rows;
    if (selection.size() == 1) {
        const QItemSelectionRange& only = selection.first();
        rows.resize(static_cast<std::size_t>(only.height()));
        std::iota(rows.begin(), rows.end(), only.top());
        return rows;
    }
    // Ranges overlap only when several were picked by hand.
    std::vector<bool> seen(static_cast<std::size_t>(rowCount), false);
    for (const QItemSelectionRange& range : selection) {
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
