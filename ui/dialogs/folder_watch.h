#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace flimbrel {

// Tells the open dialog when the folder it shows changes (a file added, removed, renamed or
// written), at most twice a second, so it can list the folder again.
//
// inotify rather than QFileSystemWatcher: it takes the folder as bytes (a name that is not
// valid UTF-8 can be watched too), it can be set on the listing thread (setting a watch looks
// the path up, which can hang on hung storage), and it prints nothing when the system's
// watch limit is reached.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Starts watching `folder` and returns the watch, or -1. Safe to call on any thread,
    // also after the FolderWatch is gone.
    using Adder = std::function<int(const QByteArray& folder)>;
    Adder adder() const;

    // The watch of the folder now shown; changes elsewhere are ignored, and watches left
    // over from listings that were superseded are taken away as their first change comes.
    void follow(int watch) { followed_ = watch; }

signals:
    void changed();

private:
    void readChanges();

    struct Handle;
    std::shared_ptr<Handle> handle_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
    int followed_ = -1;
};

}  // namespace flimbrel
