#pragma once

#include <QItemSelection>
#include <QString>
#include <QTreeView>
#include <vector>

class QScreen;

namespace flimbrel {

// The open dialog's list of a folder's entries, in detail: several rows can be selected (click,
// Shift-click, Ctrl-click, Ctrl+A, Shift+End), Enter and Backspace are the dialog's to act on,
// a notice can stand over the list while it is empty ("Loading…"), told to screen readers too,
// and the selected entries can be dragged out as file addresses.
class FileListView : public QTreeView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    void setNotice(const QString& notice);
    const QString& notice() const { return notice_; }
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

public slots:
    // Every row, as one range, made at once: QTreeView walks every row to find a tree's ranges,
    // a persistent index made and dropped for each, half of a select-all of 100,000 files.
    void selectAll() override;

signals:
    // Return or Enter on the list: open the files, or enter the folder, under the cursor.
    void enterPressed();
    // Backspace on the list: up to the parent folder.
    void backspacePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString notice_;
};

// Widens the file dialog's detail columns (name, size, type, date) to what a typical frame
// shows in them, and the dialog around them by as much as that needs, within the screen.
// Call before the dialog is first shown, so that it is made at its size.
void fitDetailColumns(QTreeView& view, const QScreen* screen);

// The selected rows in the order they were selected: range by range as the selection holds
// them, each from top to bottom, a row that two ranges share counted once. The selection's
// own list of rows checks every row against every range, far too slow for a select-all of
// a big folder; this is one pass.
std::vector<int> rowsInSelectionOrder(const QItemSelection& selection, int rowCount);

// The selection of these rows, in this order, neighbours joined into ranges.
QItemSelection selectionOfRows(const std::vector<int>& rows, const QAbstractItemModel& model);

}  // namespace flimbrel
