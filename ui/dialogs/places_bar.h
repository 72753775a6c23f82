#pragma once

#include <QByteArray>
#include <QListWidget>
#include <vector>

#include "ui/dialogs/background_jobs.h"
#include "ui/dialogs/found_places.h"

namespace flimbrel {

// The places at the open dialog's left: the computer's root, the home folder, the drives a user
// mounted and the desktop's bookmarks (found off the window's thread, shown once found), and
// the folder the dialog opened in.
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
    void addPlace(const QIcon& icon, const QString& caption, const QByteArray& folder, int row = -1);
    void addFound(const std::vector<FoundPlace>& places);

    int fixedPlaces_ = 0;  // Computer and home, above what is found
    BackgroundJobs jobs_{this};
};

}  // namespace flimbrel
