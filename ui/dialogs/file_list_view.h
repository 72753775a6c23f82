#pragma once

#include <QString>
#include <QTreeView>

namespace flimbrel {

// The open dialog's list of a folder's entries, in detail: several rows can be selected (click,
// Shift-click, Ctrl-click, Ctrl+A, Shift+End), Enter and Backspace are the dialog's to act on,
// and a notice can stand over the list while it is empty ("Loading…").
class FileListView : public QTreeView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    void setNotice(const QString& notice);
    const QString& notice() const { return notice_; }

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

}  // namespace flimbrel
