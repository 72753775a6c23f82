#pragma once

#include <QByteArray>
#include <QComboBox>

namespace flimbrel {

// The "Look in:" box: the folder shown, and below it, to pick, every folder above it. A folder
// can be typed in too: Enter goes there.
class LookInBox : public QComboBox {
    Q_OBJECT

public:
    explicit LookInBox(QWidget* parent = nullptr);

    void setFolder(const QByteArray& folder);
    QByteArray folder() const;

signals:
    // The user picked a folder above the one shown.
    void folderPicked(const QByteArray& folder);
    // The user typed a path and pressed Enter: as typed, to be taken in the folder shown.
    void folderTyped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace flimbrel
