#pragma once

#include <QByteArray>
#include <QComboBox>

namespace flimbrel {

// The "Look in:" box: the folder shown, and below it, to pick, every folder above it.
class LookInBox : public QComboBox {
    Q_OBJECT

public:
    explicit LookInBox(QWidget* parent = nullptr);

    void setFolder(const QByteArray& folder);
    QByteArray folder() const;

signals:
    // The user picked a folder above the one shown.
    void folderPicked(const QByteArray& folder);
};

}  // namespace flimbrel
