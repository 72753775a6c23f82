#pragma once

#include <QByteArray>
#include <QListWidget>

namespace flimbrel {

// The places at the open dialog's left: the computer's root, the home folder, and the folder
// the dialog opened in.
class PlacesBar : public QListWidget {
    Q_OBJECT

public:
    explicit PlacesBar(QWidget* parent = nullptr);

    void setStartFolder(const QByteArray& folder);

signals:
    void folderPicked(const QByteArray& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addPlace(const QIcon& icon, const QString& caption, const QByteArray& folder);
};

}  // namespace flimbrel
