// Lists a folder of many frames in the open dialog, then times select-all (Ctrl+A in the list)
// and Open on that selection. While the folder is listed it also measures when its first rows
// show and the longest time the window's thread was held at a stretch (the longest gap between
// ticks of a 1 ms timer), and then the longest a key held it while a name is typed.
// Usage: select_all_probe [FILES[:NAME_LENGTH]]...   (run with QT_QPA_PLATFORM=offscreen)
// Default: 20000 100000 100000:240 (names of 15 characters unless given).
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/dialogs/file_list_view.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/open_picture_dialog.h"
#include "ui/dialogs/path_completer.h"

namespace {

struct Case {
    int files = 0;
    int nameLength = 15;  // "frame_000000.bmp" less one: the shortest that numbers 100,000 files
};

// Names of the given length that differ only near their end, the hardest to sort and compare.
QString nameOf(int i, int length)
{
    const QString tail = QString("%1.bmp").arg(i, 6, 10, QChar('0'));
    QString name = QString("frame ").repeated(length / 6 + 1).left(std::max(0, length - int(tail.size())));
    return name + tail;
}

void writeEmptyFrames(const QString& folder, const Case& c)
{
    for (int i = 0; i < c.files; ++i) {
        QFile file(folder + '/' + nameOf(i, c.nameLength));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

// Runs the event loop until `done`, and says how long the window's thread was held at most.
template <typename Done>
qint64 runUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        } else if (clock.elapsed() > 600000) {
            std::fprintf(stderr, "the folder never finished loading\n");
            std::exit(1);
        }
    });
    beat.start();
    check.start();
    loop.exec();
    return std::max(longest, clock.elapsed() - last);
}

void measure(const Case& c)
{
    QTemporaryDir folder;
    writeEmptyFrames(folder.path(), c);

    flimbrel::OpenPictureWindow window(nullptr, QGuiApplication::primaryScreen());
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    window.goTo(QFile::encodeName(folder.path()));
    qint64 firstRowsMs = -1;
    const qint64 held = runUntil([&] {
        const flimbrel::FolderModel& model = window.folderModel();
        if (firstRowsMs < 0 && model.rowCount() > 0) {
            firstRowsMs = timer.elapsed();
        }
        return model.state() == flimbrel::FolderState::Listed && model.rowCount() == c.files;
    });
    const qint64 listMs = timer.elapsed();
    // Let the list paint its first rows, as the user would see them before pressing Ctrl+A.
    runUntil([&] { return timer.elapsed() > listMs + 300; });

    // Typing a name in the name box, completions offered at each key: the longest a key, or
    // the completions' coming, held the window's thread.
    QLineEdit* name = window.nameEdit();
    const auto allOffered = [&] {
        return name->completer()->popup()->isVisible() && !window.pathCompleter()->lookingThrough();
    };
    name->setFocus();
    qint64 typingMs = 0;
    for (const QChar typed : nameOf(c.files / 2, c.nameLength).left(12)) {
        timer.restart();
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(name, &key);
        QApplication::processEvents();
        typingMs = std::max(typingMs, timer.elapsed());
    }
    // The completions may come later, from another thread, and the names that match are looked
    // through a slice at a time: the wait until all are offered counts too.
    typingMs = std::max(typingMs, runUntil(allOffered));
    // One letter that every name starts with: all of them offered.
    name->completer()->popup()->hide();
    name->clear();
    timer.restart();
    QKeyEvent first(QEvent::KeyPress, 0, Qt::NoModifier, nameOf(0, c.nameLength).left(1));
    QApplication::sendEvent(name, &first);
    QApplication::processEvents();
    typingMs = std::max(typingMs, timer.elapsed());
    typingMs = std::max(typingMs, runUntil(allOffered));
    const int everyMatch = name->completer()->completionCount();
    name->completer()->popup()->hide();
    name->clear();

    flimbrel::FileListView* list = window.fileList();
    list->setFocus();
    timer.restart();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "a");
    QApplication::sendEvent(list, &press);
    QApplication::sendEvent(list, &release);
    QApplication::processEvents();
    const qint64 selectMs = timer.restart();

    // A click on the Size header with every file selected: sorted, the same files selected again.
    list->header()->setSortIndicator(flimbrel::FolderModel::SizeColumn, Qt::DescendingOrder);
    QApplication::processEvents();
    const qint64 sortMs = timer.restart();

    // Open: the longest hold of the window's thread until the dialog is done, its paths made.
    window.accept();
    const qint64 openCallMs = timer.elapsed();
    const qint64 openMs =
        std::max(openCallMs, runUntil([&] { return window.result() == QDialog::Accepted; }));
    const qint64 pathsMs = timer.restart();
    // What the main window is handed: every chosen file as a full path.
    const std::size_t paths = window.takeChosenPaths().size();
    std::printf(
        "%6d files, names of %3d characters: first rows in %4lld ms, listed in %5lld ms, the window's "
        "thread held at most %4lld ms; typing a name held it at most %4lld ms (%d offered for its first "
        "letter); select-all %5lld ms (%lld "
        "rows selected, name box %lld chars); Open held it at most %lld ms, %zu "
        "files chosen, their full paths there after %lld ms; sorting by size with all selected %lld ms\n",
        c.files, c.nameLength, static_cast<long long>(firstRowsMs), static_cast<long long>(listMs),
        static_cast<long long>(held), static_cast<long long>(typingMs), everyMatch,
        static_cast<long long>(selectMs),
        static_cast<long long>(list->selectionModel()->selectedRows().size()),
        static_cast<long long>(window.nameEdit()->text().size()), static_cast<long long>(openMs), paths,
        static_cast<long long>(pathsMs), static_cast<long long>(sortMs));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<Case> cases;
    for (int i = 1; i < argc; ++i) {
        const QStringList parts = QString(argv[i]).split(':');
        Case c{parts[0].toInt(), parts.size() > 1 ? parts[1].toInt() : 15};
        cases << c;
    }
    if (cases.isEmpty()) {
        cases = {{20000, 15}, {100000, 15}, {100000, 240}};
    }
    for (const Case& c : cases) {
        measure(c);
    }
    return 0;
}
