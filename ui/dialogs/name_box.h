#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QItemSelectionModel;
class QLineEdit;

namespace flimbrel {

// The open dialog's name box, written from the files selected in its view. The text it
// writes is only for the eye (quoted names cannot carry every character a name may hold),
// so it remembers the real paths behind that text: while the box still shows exactly what
// it wrote, the chosen files are those paths; once the user has typed, the text is read.
class NameBox : public QObject {
    Q_OBJECT

public:
    // Follows `selection` over `model` from now on; the caller must keep Qt's own writer off.
    NameBox(QLineEdit* edit, QItemSelectionModel* selection, QFileSystemModel* model);

    // The files the box names, as full paths; typed names are taken in `folder`.
    QStringList chosenPaths(const QString& folder) const;
    // True while the box shows what the dialog wrote for the view's selection.
    bool showsSelection() const;
    // Empties the box, unless the user has typed into it since the dialog last wrote it.
    void clearUnlessTyped();

signals:
    // The box has followed a change of the selection (left as it was when the selection
    // holds no files).
    void selectionWritten();

private:
    void writeSelection();

    QLineEdit* edit_;
    QItemSelectionModel* selection_;
    QFileSystemModel* model_;
    QString written_;
    QStringList writtenPaths_;
};

}  // namespace flimbrel
