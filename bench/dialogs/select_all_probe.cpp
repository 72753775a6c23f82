// Times select-all (Ctrl+A in the file view) of the open dialog in a folder of many frames,
// then Open on that selection.
// Usage: select_all_probe [files...]   (run with QT_QPA_PLATFORM=offscreen; default 20000 100000)
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "ui/dialogs/picture_file_dialog.h"

namespace {

void writeEmptyFrames(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(QString("%1/frame_%2.bmp").arg(folder).arg(i, 6, 10, QChar('0')));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

// Lets the event loop run until the dialog's model lists the whole folder and has gathered
// what it shows of each file (a user presses Ctrl+A once the list is there).
void waitForFolder(QFileSystemModel& model, const QString& folder, int count)
{
    QElapsedTimer waited;
    waited.start();
    while (model.rowCount(model.index(folder)) < count) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (waited.elapsed() > 300000) {
            std::fprintf(stderr, "the folder never finished loading\n");
            std::exit(1);
        }
    }
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

void measure(int count)
{
    QTemporaryDir folder;
    writeEmptyFrames(folder.path(), count);

    flimbrel::PictureFileDialog dialog(nullptr, nullptr);
    dialog.setDirectory(folder.path());
    dialog.show();
    auto* view = dialog.findChild<QAbstractItemView*>(dialog.viewMode() == QFileDialog::List ? "listView"
                                                                                             : "treeView");
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    waitForFolder(*model, folder.path(), count);
    view->setFocus();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "a");
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
    QApplication::processEvents();
    const qint64 selectMs = timer.restart();

    dialog.accept();
    const qint64 openMs = timer.elapsed();
    std::printf(
        "%6d files: select-all %6lld ms (%lld rows selected, name box %lld chars); Open %lld ms, %lld "
        "files chosen\n",
        count, static_cast<long long>(selectMs),
        static_cast<long long>(view->selectionModel()->selectedRows().size()),
        static_cast<long long>(dialog.findChild<QLineEdit*>("fileNameEdit")->text().size()),
        static_cast<long long>(openMs), static_cast<long long>(dialog.chosenFiles().size()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i) {
        counts << std::atoi(argv[i]);
    }
    if (counts.isEmpty()) {
        counts = {20000, 100000};
    }
    for (int count : counts) {
        measure(count);
    }
    return 0;
}
