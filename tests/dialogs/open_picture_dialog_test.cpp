#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <future>
#include <memory>

#include "bmp/frame_file.h"
#include "engine/threads/lane.h"
#include "test_bitmaps.h"
#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/file_list_view.h"
#include "ui/dialogs/folder_listing.h"
#include "ui/dialogs/folder_model.h"
#include "ui/dialogs/open_picture_dialog.h"
#include "ui/dialogs/path_completer.h"
#include "ui/dialogs/places.h"
#include "ui/dialogs/preview.h"
#include "when_modal_opens.h"

using flimbrel::FolderModel;
using flimbrel::OpenPictureDialog;
using flimbrel::OpenPictureWindow;
using flimbrel::PreviewPane;
using flimbrel::PreviewWindow;

// Waits up to 5 s for the condition, then checks it. Qt's own QTRY_ macros narrow a
// std::chrono count to int inside the macro on newer Qt, a warning in our build.
#define WAIT_VERIFY(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }))
#define WAIT_COMPARE(actual, expected)                                                                 \
    do {                                                                                               \
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return (actual) == (expected); }); \
        QCOMPARE(actual, expected);                                                                    \
    } while (false)

namespace {

// Names a quoted list cannot carry, and names that need no quoting at all.
const QString kOddNames[] = {"with \"quote\".bmp", "line\nbreak.bmp", "two  spaces .bmp",
                             "caf\u00e9 \u5e27.bmp", "\"\".bmp"};

// A folder and a file whose names are not valid UTF-8, as a Latin-1 system would write them.
const QByteArray kRawFolder = "raw \xe9t\xe9";
const QByteArray kRawFile = "image \xff\xfe.bmp";

// More files than the name box spells out one by one.
constexpr int kManyFiles = 300;
QString manyName(int i) { return QString("many/a rather long frame name %1.bmp").arg(i, 3, 10, QChar('0')); }

QByteArray bytes(const QString& path) { return QFile::encodeName(path); }

QLineEdit* nameBox(OpenPictureWindow& window) { return window.nameEdit(); }

// The row of the entry of that name, once its folder is listed.
QModelIndex indexOf(OpenPictureWindow& window, const QByteArray& name)
{
    const FolderModel& model = window.folderModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.entry(row).name == name) {
            return model.index(row, 0);
        }
    }
    return {};
}

void clickOpen(OpenPictureWindow& window)
{
    QVERIFY(window.openButton()->isEnabled());
    window.openButton()->click();
}

// Clicks an entry of the list as a user would, once the folder has been read.
void clickEntry(OpenPictureWindow& window, const QByteArray& name, Qt::KeyboardModifiers modifiers = {})
{
    QAbstractItemView* view = window.fileList();
    QModelIndex index;
    WAIT_VERIFY((index = indexOf(window, name)).isValid() && !view->visualRect(index).isEmpty());
    // A real click would move the focus to the list; Qt Test's synthetic one does not.
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

void doubleClickFolder(OpenPictureWindow& window, const QByteArray& name)
{
    clickEntry(window, name);
    QAbstractItemView* view = window.fileList();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(indexOf(window, name)).center());
    WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
}

// The names of the files (not folders) the list shows, sorted.
QStringList listedFiles(OpenPictureWindow& window)
{
    const FolderModel& model = window.folderModel();
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!model.entry(row).isFolder) {
            names << QString::fromUtf8(model.entry(row).name);
        }
    }
    names.sort();
    return names;
}

// Every entry the list shows, in its order, folders marked with a slash.
QStringList listedInOrder(const FolderModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names << QString::fromUtf8(model.entry(row).name) + (model.entry(row).isFolder ? "/" : "");
    }
    return names;
}

std::vector<std::string> toStd(const QStringList& paths)
{
    std::vector<std::string> result;
    for (const QString& path : paths) {
        result.push_back(bytes(path).toStdString());
    }
    return result;
}

// A file by the bytes of its path: QFile cannot name a file whose name is not UTF-8.
void writeRaw(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, content.constData(), static_cast<std::size_t>(content.size())), content.size());
    ::close(fd);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in for slow storage: reads of one path wait until released, then read as usual.
class HeldReads {
public:
    explicit HeldReads(QByteArray held) : held_(std::move(held)), release_(released_.get_future().share()) {}

    // Pass to setPictureReader / setFolderReader; the reader never outlives what it shares.
    bool holds(const QByteArray& path) const { return path == held_; }
    void wait() const
    {
        ++waiting_;
        release_.wait();
        --waiting_;
        ++passed_;
    }
    void release() { released_.set_value(); }
    int waiting() const { return waiting_; }
    int passed() const { return passed_; }

    flimbrel::PictureFileReader pictureReader(const std::shared_ptr<HeldReads>& self) const
    {
        return [self](const std::string& path) {
            if (self->holds(QByteArray::fromStdString(path))) {
                self->wait();
            }
            return flimbrel::bmp::readFrameFile(path);
        };
    }

    flimbrel::FolderLister::Reader folderReader(const std::shared_ptr<HeldReads>& self) const
    {
        return [self](const QByteArray& folder, const std::atomic<bool>& abandoned,
                      const flimbrel::PartialListing& partly) {
            if (self->holds(folder)) {
                self->wait();
            }
            return flimbrel::listFolder(folder, abandoned, partly);
        };
    }

private:
    QByteArray held_;
    std::promise<void> released_;
    std::shared_future<void> release_;
    mutable std::atomic<int> waiting_ = 0;
    mutable std::atomic<int> passed_ = 0;
};

}  // namespace

class OpenPictureDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QByteArray rawPath(const QByteArray& name) const { return bytes(dir_.path()) + '/' + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        flimbrel::testing::writeSolidBmp(path("A.bmp"), 30, 20, Qt::red);
        flimbrel::testing::writeSolidBmp(path("B.bmp"), 12, 34, Qt::green);
        flimbrel::testing::writeSolidBmp(path("C.bmp"), 8, 8, Qt::blue);
        flimbrel::testing::writeBytes(path("notes.bmp"), "these are words, not pixels");
        flimbrel::testing::writeBytes(path("empty.bmp"), "");
        flimbrel::testing::writeBytes(path("readme.txt"), "not a frame");
        flimbrel::testing::writeBytes(path(".hidden.bmp"), "");
        // A FIFO nobody writes to: reading it would wait for ever.
        QCOMPARE(::mkfifo(bytes(path("pipe.bmp")).constData(), 0644), 0);
        QVERIFY(QDir(dir_.path()).mkdir("folder.bmp"));
        QVERIFY(QDir(dir_.path()).mkdir("other"));
        flimbrel::testing::writeSolidBmp(path("other/D.bmp"), 5, 5, Qt::white);
        flimbrel::testing::writeSolidBmp(path("other/E.bmp"), 6, 6, Qt::black);
        QVERIFY(QDir(dir_.path()).mkdir("odd"));
        for (const QString& name : kOddNames) {
            flimbrel::testing::writeSolidBmp(path("odd/" + name), 3, 3, Qt::gray);
        }
        QVERIFY(QDir(dir_.path()).mkdir("many"));
        for (int i = 0; i < kManyFiles; ++i) {
            flimbrel::testing::writeBytes(path(manyName(i)), "");
        }
        QCOMPARE(::mkdir(rawPath(kRawFolder).constData(), 0755), 0);
        flimbrel::testing::writeSolidBmp(path("rgb.tmp"), 7, 3, Qt::yellow);
        writeRaw(rawPath(kRawFolder + '/' + kRawFile), fileBytes(path("rgb.tmp")));
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    void cleanupTestCase()
    {
        // QTemporaryDir removes by text, which cannot name these.
        ::unlink(rawPath(kRawFolder + '/' + kRawFile).constData());
        ::rmdir(rawPath(kRawFolder).constData());
    }

    void init()
    {
        // Nothing the dialog does may make Qt complain (a missing slot, a bad path, a layout
        // error); the headless platform's own notes about what it cannot do aside.
        QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support|QStandardPaths: ).*"));
    }

    void listingFollowsLinksAndPutsFoldersFirst()
    {
        QTemporaryDir folder;
        const auto at = [&](const char* name) { return bytes(folder.filePath(name)); };
        flimbrel::testing::writeBytes(folder.filePath("b10.bmp"), "1234567890");
        flimbrel::testing::writeBytes(folder.filePath("B2.bmp"), "");
        flimbrel::testing::writeBytes(folder.filePath("a.bmp"), "");
        flimbrel::testing::writeBytes(folder.filePath(".hidden.bmp"), "");
        QVERIFY(QDir(folder.path()).mkdir("sub"));
        QVERIFY(QDir(folder.path()).mkdir("Zdir"));
        QCOMPARE(::symlink(at("sub").constData(), at("linkdir").constData()), 0);
        QCOMPARE(::symlink(at("b10.bmp").constData(), at("link.bmp").constData()), 0);
        QCOMPARE(::symlink(at("gone").constData(), at("broken.bmp").constData()), 0);

        const std::atomic<bool> keepGoing = false;
        flimbrel::FolderListing listing = flimbrel::listFolder(bytes(folder.path()), keepGoing);
        QCOMPARE(listing.state, flimbrel::FolderState::Listed);
        QStringList names;
        for (const flimbrel::FolderEntry& entry : listing.entries) {
            names << QString::fromUtf8(entry.name) + (entry.isFolder ? "/" : "");
        }
        // Hidden entries are listed too: the view leaves them out unless asked.
        QCOMPARE(names, QStringList({"linkdir/", "sub/", "Zdir/", ".hidden.bmp", "a.bmp", "B2.bmp", "b10.bmp",
                                     "broken.bmp", "link.bmp"}));
        const auto entry = [&](const char* name) {
            return *std::find_if(listing.entries.begin(), listing.entries.end(),
                                 [&](const flimbrel::FolderEntry& e) { return e.name == name; });
        };
        QCOMPARE(entry("link.bmp").size, 10);
        QVERIFY(!entry("broken.bmp").detailsKnown);
        QVERIFY(entry("b10.bmp").modifiedMs > 0);

        QCOMPARE(flimbrel::listFolder(at("a.bmp"), keepGoing).state, flimbrel::FolderState::NotAFolder);
        QCOMPARE(flimbrel::listFolder(at("missing"), keepGoing).state, flimbrel::FolderState::Missing);
        QCOMPARE(flimbrel::listFolder(at("a.bmp/inside"), keepGoing).state, flimbrel::FolderState::Missing);
    }

    void bigFolderIsHandedOutInPartsInItsOwnOrder()
    {
        QTemporaryDir folder;
        constexpr int kFiles = 300;
        for (int i = 0; i < kFiles; ++i) {
            flimbrel::testing::writeBytes(folder.filePath(QString("f%1.bmp").arg(i)), "");
        }
        QVERIFY(QDir(folder.path()).mkdir("sub"));
        std::vector<flimbrel::FolderListing> parts;
        const std::atomic<bool> keepGoing = false;
        // No wait for the first part: every 64th entry is a chance, taken when the part has doubled.
        const flimbrel::FolderListing whole = flimbrel::listFolder(
            bytes(folder.path()), keepGoing,
            [&](flimbrel::FolderListing part) { parts.push_back(std::move(part)); },
            std::chrono::milliseconds(0));
        QCOMPARE(whole.state, flimbrel::FolderState::Listed);
        QCOMPARE(whole.entries.size(), std::size_t{kFiles + 1});
        std::vector<std::size_t> sizes;
        for (const flimbrel::FolderListing& part : parts) {
            sizes.push_back(part.entries.size());
            QCOMPARE(part.state, flimbrel::FolderState::Loading);
            QCOMPARE(part.folder, bytes(folder.path()));
            // Each part is in the order of the whole: its entries are found there one after another.
            auto at = whole.entries.begin();
            for (const flimbrel::FolderEntry& entry : part.entries) {
                at = std::find_if(at, whole.entries.end(),
                                  [&](const flimbrel::FolderEntry& e) { return e.name == entry.name; });
                QVERIFY2(at != whole.entries.end(), entry.name.constData());
            }
        }
        QCOMPARE(sizes, std::vector<std::size_t>({64, 128, 256}));
        // Quick folders come whole: with the usual wait, these few files made no part.
        parts.clear();
        flimbrel::listFolder(bytes(path("other")), keepGoing,
                             [&](flimbrel::FolderListing part) { parts.push_back(std::move(part)); });
        QVERIFY(parts.empty());
    }

    void choosesTypedFiles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one file") << "A.bmp" << QStringList{"A.bmp"};
        QTest::newRow("several, unsorted")
            << "\"C.bmp\" \"A.bmp\" \"B.bmp\"" << QStringList{"C.bmp", "A.bmp", "B.bmp"};
        QTest::newRow("a missing file, as typed") << "missing" << QStringList{"missing"};
        QTest::newRow("a missing file among existing ones")
            << "\"A.bmp\" \"gone.bmp\" \"B.bmp\"" << QStringList{"A.bmp", "gone.bmp", "B.bmp"};
        QTest::newRow("a name in another folder")
            << "\"A.bmp\" \"other/D.bmp\"" << QStringList{"A.bmp", "other/D.bmp"};
        QTest::newRow("one file in another folder") << "other/E.bmp" << QStringList{"other/E.bmp"};
    }

    void choosesTypedFiles()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            QTest::keyClicks(nameBox(window), typed);
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            // A name the list does not hold is looked at on the listing thread first.
            WAIT_VERIFY(!window.isVisible());
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        std::vector<std::string> want;
        for (const QString& name : expected) {
            want.push_back(path(name).toStdString());
        }
        QCOMPARE(*chosen, want);
        QCOMPARE(dialog.fileName(), want.front());
    }

    void keepsTheOrderFilesWereClickedIn()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            clickEntry(window, "C.bmp");
            clickEntry(window, "A.bmp", Qt::ControlModifier);
            clickEntry(window, "B.bmp", Qt::ControlModifier);
            QCOMPARE(nameBox(window)->text(), "\"C.bmp\" \"A.bmp\" \"B.bmp\"");
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd({path("C.bmp"), path("A.bmp"), path("B.bmp")}));
    }

    void shiftEndSelectsThroughTheLastFileAndEnterOpens()
    {
        // What the smoke tests do with the real program: click the first file, Shift+End, Return.
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(path("other")));
            clickEntry(window, "D.bmp");
            QTest::keyClick(window.fileList(), Qt::Key_End, Qt::ShiftModifier);
            QCOMPARE(nameBox(window)->text(), "\"D.bmp\" \"E.bmp\"");
            QTest::keyClick(window.fileList(), Qt::Key_Return);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd({path("other/D.bmp"), path("other/E.bmp")}));
    }

    void acceptsAnyNumberOfFiles()
    {
        // Far beyond the 65519 characters after which the old name buffer gave up silently.
        QStringList names;
        for (int i = 0; i < 5000; ++i) {
            names << QString("\"frame_%1.bmp\"").arg(i, 5, 10, QChar('0'));
        }
        const QString typed = names.join(' ');
        QVERIFY(typed.size() > 65519);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            nameBox(window)->setText(typed);
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(chosen->size(), std::size_t{5000});
        QCOMPARE(chosen->front(), path("frame_00000.bmp").toStdString());
        QCOMPARE(chosen->back(), path("frame_04999.bmp").toStdString());
    }

    void typedFolderIsEnteredNotChosen()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            QTest::keyClicks(nameBox(window), path("other"));
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            WAIT_COMPARE(window.folder(), bytes(path("other")));
            QVERIFY(window.isVisible());
            WAIT_COMPARE(listedFiles(window), QStringList({"D.bmp", "E.bmp"}));
            QTest::keyClicks(nameBox(window), "E.bmp");
            QTest::keyClick(nameBox(window), Qt::Key_Return);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, std::vector<std::string>{path("other/E.bmp").toStdString()});
    }

    void firstOpensInTheCurrentDirectoryWithNoName()
    {
        QByteArray folder = "unset";
        QString name = "unset";
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            folder = window.folder();
            name = nameBox(window)->text();
            QVERIFY(nameBox(window)->hasFocus());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
        QCOMPARE(folder, bytes(QDir::currentPath()));
        QCOMPARE(name, QString());
        QCOMPARE(dialog.fileName(), std::string());
    }

    void reopensAtTheFirstFileOfTheLastChoiceAndCancelKeepsIt()
    {
        OpenPictureDialog dialog;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            nameBox(window)->setText(QString("\"%1\" \"%2\"").arg(path("other/E.bmp"), path("other/D.bmp")));
            clickOpen(window);
        });
        QVERIFY(dialog.execute(nullptr));
        QCOMPARE(dialog.fileName(), path("other/E.bmp").toStdString());

        for (int round = 0; round < 2; ++round) {
            QByteArray folder;
            QString name;
            QString previewLabel;
            QStringList selected;
            whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
                folder = window.folder();
                name = nameBox(window)->text();
                // The picture is read on a thread of its own: it comes once read.
                WAIT_COMPARE(window.previewPane()->labelText(), " (6x6)");
                previewLabel = window.previewPane()->labelText();
                WAIT_VERIFY(!window.fileList()->selectionModel()->selectedRows().isEmpty());
                // Held selected, so that typing replaces it.
                QVERIFY(nameBox(window)->hasFocus());
                QCOMPARE(nameBox(window)->selectedText(), "E.bmp");
                for (const QModelIndex& row : window.fileList()->selectionModel()->selectedRows()) {
                    selected << QString::fromUtf8(window.folderModel().entry(row).name);
                }
                QTest::keyClick(&window, Qt::Key_Escape);
            });
            QVERIFY2(!dialog.execute(nullptr), "Esc cancels");
            QCOMPARE(folder, bytes(path("other")));
            QCOMPARE(name, "E.bmp");
            QCOMPARE(previewLabel, " (6x6)");
            QCOMPARE(selected, QStringList{"E.bmp"});
            QCOMPARE(dialog.fileName(), path("other/E.bmp").toStdString());
        }
    }

    void leavesTheCurrentDirectoryAlone()
    {
        const QString before = QDir::currentPath();
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(path("other")));
            clickEntry(window, "D.bmp");
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, std::vector<std::string>{path("other/D.bmp").toStdString()});
        QCOMPARE(QDir::currentPath(), before);
    }

    void isSetUpForBitmaps()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            QCOMPARE(window.windowTitle(), "Open");
            QCOMPARE(window.fileTypeBox()->count(), 1);
            QCOMPARE(window.fileTypeBox()->itemText(0), "Tessark Bitmaps (*.bmp)");
            QVERIFY(window.isSizeGripEnabled());
            QVERIFY(window.minimumSize() != window.maximumSize());
            QCOMPARE(window.fileList()->selectionMode(), QAbstractItemView::ExtendedSelection);
            QStringList headers;
            for (int column = 0; column < window.folderModel().columnCount(); ++column) {
                headers
                    << window.folderModel().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            }
            QCOMPARE(headers, QStringList({"Name", "Size", "Type", "Date Modified"}));
            // Folders first, then files matching *.bmp whatever their case, each in natural
            // order; hidden files and other types left out; a FIFO is a file like any other.
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QStringList shown = listedInOrder(window.folderModel());
            shown.removeIf([](const QString& name) { return name.startsWith("raw "); });
            QCOMPARE(shown, QStringList({"folder.bmp/", "many/", "odd/", "other/", "A.bmp", "B.bmp", "C.bmp",
                                         "empty.bmp", "notes.bmp", "pipe.bmp"}));

            // Centred across, a third of the way down the screen's free height.
            const QRect free = window.screen()->availableGeometry();
            const QRect frame = window.frameGeometry();
            QVERIFY(qAbs(frame.center().x() - free.center().x()) <= 1);
            QVERIFY(qAbs((frame.top() - free.top()) - (free.height() - frame.height()) / 3) <= 1);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void firstSizeShowsEveryDetailColumnWhole()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            flimbrel::FileListView* view = window.fileList();
            // The widest cell of each column, from what the folder really lists.
            const auto widest = [view](int column) {
                return static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
            };
            WAIT_VERIFY(listedFiles(window).contains("notes.bmp"));
            const QHeaderView* header = view->header();
            for (int column = 0; column < 4; ++column) {
                QVERIFY2(header->sectionSize(column) >= widest(column),
                         qPrintable(QString("column %1: %2 < %3")
                                        .arg(column)
                                        .arg(header->sectionSize(column))
                                        .arg(widest(column))));
                QVERIFY(header->sectionSize(column) >= header->sectionSizeHint(column));
            }
            QVERIFY2(header->sectionViewportPosition(3) + widest(3) <= view->viewport()->width(),
                     "the date is cut off at the right");
            const QWidget* pane = window.previewPane();
            QVERIFY(pane->isVisible());
            QVERIFY(pane->mapTo(&window, QPoint(0, 0)).x() >=
                    view->mapTo(&window, QPoint(view->width(), 0)).x());
            QVERIFY(window.frameGeometry().width() <= window.screen()->availableGeometry().width());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void previewFollowsTheCurrentFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("previewable");
        QTest::newRow("valid bitmap") << QByteArray("A.bmp") << " (30x20)"
                                      << "" << true;
        QTest::newRow("another size") << QByteArray("B.bmp") << " (12x34)"
                                      << "" << true;
        QTest::newRow("not a bitmap") << QByteArray("notes.bmp") << "Picture:"
                                      << "(None)" << false;
        QTest::newRow("empty file") << QByteArray("empty.bmp") << "Picture:"
                                    << "(None)" << false;
        QTest::newRow("a folder") << QByteArray("folder.bmp") << "Picture:"
                                  << "(None)" << false;
        // Never opened: it would wait for a writer for ever.
        QTest::newRow("a FIFO") << QByteArray("pipe.bmp") << "Picture:"
                                << "(None)" << false;
    }

    void previewFollowsTheCurrentFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(bool, previewable);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            PreviewPane& pane = *window.previewPane();
            QCOMPARE(pane.labelText(), "Picture:");
            QCOMPARE(pane.pictureCaption(), "(None)");
            QVERIFY(!pane.previewEnabled());
            // Start from the opposite state, so the row shows that the pane changed.
            clickEntry(window, previewable ? "notes.bmp" : "C.bmp");
            WAIT_COMPARE(pane.previewEnabled(), !previewable);
            clickEntry(window, file);
            WAIT_COMPARE(pane.labelText(), label);
            QCOMPARE(pane.pictureCaption(), caption);
            QCOMPARE(pane.previewEnabled(), previewable);
            QCOMPARE(window.findChild<QToolButton*>("previewButton")->toolTip(), "Preview");
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void slowPreviewNeverHoldsTheDialog()
    {
        const auto held = std::make_shared<HeldReads>(bytes(path("A.bmp")));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setPictureReader(held->pictureReader(held));
            PreviewPane& pane = *window.previewPane();
            clickEntry(window, "A.bmp");
            WAIT_COMPARE(held->waiting(), 1);
            QCOMPARE(pane.labelText(), "Picture:");
            QCOMPARE(pane.pictureCaption(), "(None)");
            // The dialog goes on while the read waits: another file is previewed meanwhile.
            clickEntry(window, "B.bmp");
            WAIT_COMPARE(pane.labelText(), " (12x34)");
            // Back on the slow file, then away to a folder before it is read: its picture,
            // when it comes, is stale and dropped.
            clickEntry(window, "A.bmp");
            QCOMPARE(pane.labelText(), "Picture:");
            clickEntry(window, "folder.bmp");
            held->release();
            WAIT_COMPARE(held->passed(), 2);
            QTest::qWait(50);
            QCOMPARE(pane.labelText(), "Picture:");
            QCOMPARE(pane.pictureCaption(), "(None)");
            // Read at the speed of the disk now, it is shown when clicked.
            clickEntry(window, "A.bmp");
            WAIT_COMPARE(pane.labelText(), " (30x20)");
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void previewOfTheLastChoiceNeverDelaysTheOpening()
    {
        const auto held = std::make_shared<HeldReads>(bytes(path("B.bmp")));
        OpenPictureWindow window(nullptr, nullptr);
        window.setPictureReader(held->pictureReader(held));
        window.openAt(bytes(path("B.bmp")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(nameBox(window)->text(), "B.bmp");
        QCOMPARE(window.previewPane()->labelText(), "Picture:");
        held->release();
        WAIT_COMPARE(window.previewPane()->labelText(), " (12x34)");
    }

    void cancelWorksWhileAPreviewReadHangs()
    {
        // The read outlives the dialog: its result must find nothing to land on.
        const auto held = std::make_shared<HeldReads>(bytes(path("C.bmp")));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setPictureReader(held->pictureReader(held));
            clickEntry(window, "C.bmp");
            WAIT_COMPARE(held->waiting(), 1);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
        // The hung read keeps its thread past the dialog, counted so that the program's exit
        // never waits for it; once the read returns, its result lands nowhere and the thread ends.
        QVERIFY(flimbrel::Lane::threadsLeftBehind());
        held->release();
        WAIT_COMPARE(held->passed(), 1);
        WAIT_VERIFY(!flimbrel::Lane::threadsLeftBehind());
    }

    void hungFolderNeverHoldsTheDialog()
    {
        const auto held = std::make_shared<HeldReads>(bytes(path("other")));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setFolderReader(held->folderReader(held));
            WAIT_VERIFY(listedFiles(window).contains("A.bmp"));
            const QByteArray start = window.folder();
            clickEntry(window, "other");
            QTest::mouseDClick(window.fileList()->viewport(), Qt::LeftButton, {},
                               window.fileList()->visualRect(indexOf(window, "other")).center());
            // The folder is entered at once and shown as loading while its listing waits.
            QCOMPARE(window.folder(), bytes(path("other")));
            QCOMPARE(window.folderModel().rowCount(), 0);
            WAIT_COMPARE(window.fileList()->notice(), "Loading\u2026");
            // A newer request supersedes it: Back is taken at once.
            QVERIFY(window.backButton()->isEnabled());
            window.backButton()->click();
            WAIT_VERIFY(listedFiles(window).contains("A.bmp"));
            QCOMPARE(window.folder(), start);
            QCOMPARE(window.fileList()->notice(), QString());
            // The late listing of the hung folder is dropped when it comes.
            held->release();
            WAIT_COMPARE(held->passed(), 1);
            QTest::qWait(50);
            QCOMPARE(window.folder(), start);
            QVERIFY(listedFiles(window).contains("A.bmp"));
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void escWorksWhileAFolderHangs()
    {
        const auto held = std::make_shared<HeldReads>(bytes(path("odd")));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setFolderReader(held->folderReader(held));
            window.goTo(bytes(path("odd")));
            WAIT_COMPARE(held->waiting(), 1);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
        // The hung read keeps its thread past the dialog, counted so that the program's exit
        // never waits for it; once the read returns, its result lands nowhere and the thread ends.
        QVERIFY(flimbrel::Lane::threadsLeftBehind());
        held->release();
        WAIT_COMPARE(held->passed(), 1);
        WAIT_VERIFY(!flimbrel::Lane::threadsLeftBehind());
    }

    // A notice painted over the list is told to screen readers as the list's description, in
    // words that say what is the matter with the folder.
    void noticesAreToldToScreenReaders_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no such folder")
            << QByteArray("nowhere/at all") << true << "This folder does not exist.";
        QTest::newRow("a file") << QByteArray("A.bmp") << true << "This is a file, not a folder.";
        QTest::newRow("cannot be read") << QByteArray("other") << false << "This folder cannot be read.";
        QTest::newRow("a folder") << QByteArray("other") << true << QString();
    }

    void noticesAreToldToScreenReaders()
    {
        QFETCH(QByteArray, folder);
        QFETCH(bool, readable);
        QFETCH(QString, notice);
        OpenPictureWindow window(nullptr, nullptr);
        if (!readable) {
            window.setFolderReader([](const QByteArray& path, const std::atomic<bool>&,
                                      const std::function<void(flimbrel::FolderListing)>&) {
                flimbrel::FolderListing listing;
                listing.folder = path;
                listing.state = flimbrel::FolderState::Unreadable;
                return listing;
            });
        }
        window.openIn(bytes(path("other")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WAIT_VERIFY(window.folderModel().state() != flimbrel::FolderState::Loading);
        window.lookInBox()->lineEdit()->setText(QFile::decodeName(rawPath(folder)));
        QTest::keyClick(window.lookInBox()->lineEdit(), Qt::Key_Return);
        WAIT_VERIFY(window.folderModel().state() != flimbrel::FolderState::Loading);
        QCOMPARE(window.fileList()->notice(), notice);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.fileList());
        QCOMPARE(list->text(QAccessible::Description), notice);
    }

    void loadingIsToldToScreenReaders()
    {
        const auto held = std::make_shared<HeldReads>(bytes(path("odd")));
        OpenPictureWindow window(nullptr, nullptr);
        window.setFolderReader(held->folderReader(held));
        window.openIn(bytes(path("odd")));
        window.show();
        WAIT_COMPARE(window.fileList()->notice(), "Loading\u2026");
        QCOMPARE(QAccessible::queryAccessibleInterface(window.fileList())->text(QAccessible::Description),
                 "Loading\u2026");
        held->release();
        WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
        QCOMPARE(QAccessible::queryAccessibleInterface(window.fileList())->text(QAccessible::Description),
                 QString());
    }

    // The preview's picture is a picture to a screen reader, as the main window's is.
    void previewPictureIsHeardAsAPicture()
    {
        OpenPictureWindow window(nullptr, nullptr);
        auto* picture = window.previewPane()->findChild<flimbrel::PictureView*>();
        QVERIFY(picture != nullptr);
        QCOMPARE(QAccessible::queryAccessibleInterface(picture)->role(), QAccessible::Graphic);
    }

    // Ctrl+L takes the keyboard to File name with its text selected, from anywhere in the
    // dialog: a typed path replaces it and is entered.
    void ctrlLEditsALocation()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            WAIT_VERIFY(listedFiles(window).contains("A.bmp"));
            clickEntry(window, "A.bmp");
            window.fileList()->setFocus();
            QCOMPARE(nameBox(window)->text(), "A.bmp");
            QTest::keyClick(window.fileList(), Qt::Key_L, Qt::ControlModifier);
            QVERIFY(nameBox(window)->hasFocus());
            QCOMPARE(nameBox(window)->selectedText(), "A.bmp");
            QTest::keyClicks(nameBox(window), path("other"));
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            WAIT_COMPARE(window.folder(), bytes(path("other")));
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    // Dragged out of the list, the selected files go as their file addresses, each once, by
    // the bytes of their names.
    void selectedFilesAreDraggedAsFileAddresses()
    {
        OpenPictureWindow window(nullptr, nullptr);
        window.openIn(rawPath(kRawFolder));
        window.show();
        WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
        QAbstractItemModel* model = window.fileList()->model();
        QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsDragEnabled);
        QCOMPARE(model->mimeTypes(), QStringList{"text/uri-list"});
        const QModelIndexList wholeRow = {model->index(0, 0), model->index(0, 1), model->index(0, 3)};
        const std::unique_ptr<QMimeData> dragged(model->mimeData(wholeRow));
        QCOMPARE(dragged->urls().size(), 1);
        QCOMPARE(dragged->urls().front().scheme(), "file");
        QCOMPARE(
            QByteArray::fromPercentEncoding(dragged->urls().front().toEncoded(QUrl::FullyEncoded).mid(7)),
            rawPath(kRawFolder + '/' + kRawFile));
        QVERIFY(window.fileList()->dragEnabled());
    }

    // The desktop's Desktop and Pictures folders are among the places, and no folder is offered
    // twice: the folder the dialog opens in is bookmarked and is the Pictures folder as well.
    void placesHoldTheUserFoldersEachFolderOnce()
    {
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkdir("gtk-3.0"));
        flimbrel::testing::writeBytes(config.filePath("gtk-3.0/bookmarks"),
                                      "file://" + QUrl::toPercentEncoding(path("other"), "/") + " Frames\n");
        flimbrel::testing::writeBytes(config.filePath("user-dirs.dirs"),
                                      QString("XDG_DESKTOP_DIR=\"%1\"\nXDG_PICTURES_DIR=\"%2\"\n")
                                          .arg(path("odd"), path("other"))
                                          .toUtf8());
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        OpenPictureWindow window(nullptr, nullptr);
        qputenv("XDG_CONFIG_HOME", before);
        window.openIn(bytes(path("other")));
        window.show();
        const auto folders = [&] {
            QStringList found;
            for (int row = 0; row < window.placesBar()->count(); ++row) {
                found << window.placesBar()->item(row)->data(Qt::UserRole).toString();
            }
            return found;
        };
        WAIT_VERIFY(folders().contains(path("odd")));
        QCOMPARE(folders().count(path("other")), 1);
        QCOMPARE(folders().indexOf(path("odd")), 2);  // after Computer and home
        QCOMPARE(window.placesBar()->item(2)->text(), "odd");
        QCOMPARE(folders().indexOf(path("other")), 3);  // as Pictures, before the bookmark and drives
        QCOMPARE(folders().removeDuplicates(), 0);
    }

    void bigFolderIsListedOffTheWindowsThread()
    {
        QTemporaryDir big;
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i) {
            flimbrel::testing::writeBytes(big.filePath(QString("frame %1.bmp").arg(i)), "");
        }
        OpenPictureWindow window(nullptr, nullptr);
        window.openIn(bytes(path("other")));
        window.show();
        WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
        window.goTo(bytes(big.path()));
        // Nothing of the folder has been read on the window's thread: the listing arrives later.
        QCOMPARE(window.folderModel().state(), flimbrel::FolderState::Loading);
        QCOMPARE(window.folderModel().rowCount(), 0);
        WAIT_COMPARE(window.folderModel().rowCount(), kFiles);
        const FolderModel& model = window.folderModel();
        QCOMPARE(model.entry(0).name, QByteArray("frame 0.bmp"));
        QCOMPARE(model.entry(9).name, QByteArray("frame 9.bmp"));
        QCOMPARE(model.entry(10).name, QByteArray("frame 10.bmp"));
        QCOMPARE(model.entry(kFiles - 1).name, QString("frame %1.bmp").arg(kFiles - 1).toUtf8());
    }

    // Which entries are shown is worked out with the listing, on its thread, for the filter of
    // the moment it was asked for: one that changed meanwhile must still be the one that counts.
    void aListingTakesTheFilterSetWhileItWasRead_data()
    {
        QTest::addColumn<bool>("showHidden");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("hidden files shown") << true << "" << QStringList{".hidden.bmp", "a.bmp"};
        QTest::newRow("another filter typed") << false << "*.txt" << QStringList{"notes.txt"};
    }

    void aListingTakesTheFilterSetWhileItWasRead()
    {
        QFETCH(bool, showHidden);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QTemporaryDir slow;
        for (const char* name : {".hidden.bmp", "a.bmp", "notes.txt"}) {
            flimbrel::testing::writeBytes(slow.filePath(name), "");
        }
        const auto held = std::make_shared<HeldReads>(bytes(slow.path()));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setFolderReader(held->folderReader(held));
            window.goTo(bytes(slow.path()));
            WAIT_COMPARE(held->waiting(), 1);
            if (showHidden) {
                QTest::keyClick(window.fileList(), Qt::Key_H, Qt::ControlModifier);
            } else {
                QTest::keyClicks(nameBox(window), typed);
                QTest::keyClick(nameBox(window), Qt::Key_Return);
            }
            held->release();
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QCOMPARE(listedFiles(window), listed);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void firstPartsShowAndTheSelectionGrowsWithTheRest()
    {
        QTemporaryDir parts;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}) {
            flimbrel::testing::writeBytes(parts.filePath(name), "");
        }
        const QByteArray folder = bytes(parts.path());
        // The test hands out the parts itself, from its own thread, as the listing thread would.
        const auto held = std::make_shared<HeldReads>(folder);
        std::promise<flimbrel::PartialListing> partlyGiven;
        std::shared_future<flimbrel::PartialListing> partly = partlyGiven.get_future().share();
        const auto part = [&](std::initializer_list<const char*> names) {
            flimbrel::FolderListing listing{folder, flimbrel::FolderState::Loading, {}, -1};
            for (const char* name : names) {
                listing.entries.push_back({name});
            }
            partly.get()(std::move(listing));
        };
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setFolderReader([&, held](const QByteArray& listed, const std::atomic<bool>& abandoned,
                                             const flimbrel::PartialListing& handOut) {
                if (held->holds(listed)) {
                    partlyGiven.set_value(handOut);
                    held->wait();
                }
                return flimbrel::listFolder(listed, abandoned);
            });
            window.goTo(folder);
            WAIT_COMPARE(held->waiting(), 1);
            part({"b.bmp", "d.bmp", "e.bmp"});
            WAIT_COMPARE(listedFiles(window), QStringList({"b.bmp", "d.bmp", "e.bmp"}));
            QCOMPARE(window.folderModel().state(), flimbrel::FolderState::Loading);
            QCOMPARE(window.fileList()->notice(), QString());
            // A range from b to d takes in c when c comes; the name box follows.
            clickEntry(window, "b.bmp");
            clickEntry(window, "d.bmp", Qt::ShiftModifier);
            part({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
            WAIT_COMPARE(listedFiles(window).size(), 5);
            QCOMPARE(window.fileList()->selectionModel()->selectedRows().size(), 3);
            QCOMPARE(nameBox(window)->text(), "\"b.bmp\" \"c.bmp\" \"d.bmp\"");
            // A select-all stays all when the rest comes.
            window.fileList()->setFocus();
            QTest::keyClick(window.fileList(), Qt::Key_A, Qt::ControlModifier);
            held->release();
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QCOMPARE(listedFiles(window).size(), 6);
            QCOMPARE(window.fileList()->selectionModel()->selectedRows().size(), 6);
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(chosen->size(), std::size_t{6});
        QCOMPARE(chosen->back(), toStd({parts.filePath("f.bmp")}).front());
    }

    void newFilesAppearAndTheSelectionStays()
    {
        QTemporaryDir live;
        QVERIFY(QFile::copy(path("A.bmp"), live.filePath("A.bmp")));
        QVERIFY(QFile::copy(path("B.bmp"), live.filePath("B.bmp")));
        QVERIFY(QFile::copy(path("C.bmp"), live.filePath("C.bmp")));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(live.path()));
            clickEntry(window, "C.bmp");
            clickEntry(window, "A.bmp", Qt::ControlModifier);
            QCOMPARE(nameBox(window)->text(), "\"C.bmp\" \"A.bmp\"");
            QVERIFY(QFile::copy(path("B.bmp"), live.filePath("AA.bmp")));
            QVERIFY(QFile::remove(live.filePath("B.bmp")));
            WAIT_COMPARE(listedFiles(window), QStringList({"A.bmp", "AA.bmp", "C.bmp"}));
            QCOMPARE(nameBox(window)->text(), "\"C.bmp\" \"A.bmp\"");
            QCOMPARE(window.fileList()->selectionModel()->selectedRows().size(), 2);
            // A chosen file that goes leaves the name box; the others keep their order.
            QVERIFY(QFile::copy(path("B.bmp"), live.filePath("D.bmp")));
            clickEntry(window, "D.bmp", Qt::ControlModifier);
            QVERIFY(QFile::remove(live.filePath("C.bmp")));
            WAIT_COMPARE(listedFiles(window), QStringList({"A.bmp", "AA.bmp", "D.bmp"}));
            QCOMPARE(nameBox(window)->text(), "\"A.bmp\" \"D.bmp\"");
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd({live.filePath("A.bmp"), live.filePath("D.bmp")}));
    }

    void nameThatIsNotUtf8IsListedChosenAndReopenedByItsBytes()
    {
        const QByteArray folder = rawPath(kRawFolder);
        const QByteArray file = folder + '/' + kRawFile;
        OpenPictureDialog dialog;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            // The folder too is reached by its bytes, from the list.
            doubleClickFolder(window, kRawFolder);
            QCOMPARE(window.folder(), folder);
            clickEntry(window, kRawFile);
            // Shown with replacement marks; chosen by the bytes.
            QCOMPARE(nameBox(window)->text(), QString::fromUtf8(kRawFile));
            QVERIFY(nameBox(window)->text().contains(QChar::ReplacementCharacter));
            WAIT_COMPARE(window.previewPane()->labelText(), " (7x3)");
            clickOpen(window);
        });
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, std::vector<std::string>{file.toStdString()});
        QCOMPARE(flimbrel::bmp::readFrameFile(chosen->front()).width, 7);

        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            QCOMPARE(window.folder(), folder);
            WAIT_COMPARE(window.previewPane()->labelText(), " (7x3)");
            QTest::keyClick(nameBox(window), Qt::Key_Return);
        });
        const auto again = dialog.execute(nullptr);
        QVERIFY(again);
        QCOMPARE(*again, std::vector<std::string>{file.toStdString()});
    }

    void movesBackUpAndIntoFolders()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            const QByteArray top = bytes(dir_.path());
            QVERIFY(!window.backButton()->isEnabled());
            doubleClickFolder(window, "other");
            QCOMPARE(window.folder(), bytes(path("other")));
            QCOMPARE(window.lookInBox()->currentText(), path("other"));
            // Backspace in the list goes up, Back returns.
            window.fileList()->setFocus();
            QTest::keyClick(window.fileList(), Qt::Key_Backspace);
            QCOMPARE(window.folder(), top);
            window.backButton()->click();
            QCOMPARE(window.folder(), bytes(path("other")));
            window.upButton()->click();
            QCOMPARE(window.folder(), top);
            // Enter on a folder in the list enters it.
            WAIT_VERIFY(indexOf(window, "odd").isValid());
            window.fileList()->setCurrentIndex(indexOf(window, "odd"));
            QTest::keyClick(window.fileList(), Qt::Key_Return);
            QCOMPARE(window.folder(), bytes(path("odd")));
            QVERIFY(window.isVisible());
            // "Look in:" lists the folders above; picking one goes there.
            QComboBox& lookIn = *window.lookInBox();
            QCOMPARE(lookIn.itemText(1), dir_.path());
            lookIn.activated(1);
            QCOMPARE(window.folder(), top);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void headerClickSortsKeepingFoldersFirstAndTheSelection()
    {
        QTemporaryDir sorted;
        flimbrel::testing::writeBytes(sorted.filePath("a.bmp"), QByteArray(30, 'x'));
        flimbrel::testing::writeBytes(sorted.filePath("b.bmp"), QByteArray(10, 'x'));
        flimbrel::testing::writeBytes(sorted.filePath("c.bmp"), QByteArray(20, 'x'));
        QVERIFY(QDir(sorted.path()).mkdir("z folder"));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(sorted.path()));
            clickEntry(window, "c.bmp");
            clickEntry(window, "a.bmp", Qt::ControlModifier);
            QHeaderView& header = *window.fileList()->header();
            const auto clickHeader = [&](int column) {
                QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                                  QPoint(header.sectionViewportPosition(column) + 5, header.height() / 2));
            };
            clickHeader(FolderModel::SizeColumn);
            QCOMPARE(listedInOrder(window.folderModel()),
                     QStringList({"z folder/", "b.bmp", "c.bmp", "a.bmp"}));
            clickHeader(FolderModel::SizeColumn);
            QCOMPARE(listedInOrder(window.folderModel()),
                     QStringList({"z folder/", "a.bmp", "c.bmp", "b.bmp"}));
            clickHeader(FolderModel::NameColumn);
            QCOMPARE(listedInOrder(window.folderModel()),
                     QStringList({"z folder/", "a.bmp", "b.bmp", "c.bmp"}));
            clickHeader(FolderModel::NameColumn);
            QCOMPARE(listedInOrder(window.folderModel()),
                     QStringList({"z folder/", "c.bmp", "b.bmp", "a.bmp"}));
            // The same files stay selected, named in the order they were clicked.
            QCOMPARE(window.fileList()->selectionModel()->selectedRows().size(), 2);
            QCOMPARE(nameBox(window)->text(), "\"c.bmp\" \"a.bmp\"");
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd({sorted.filePath("c.bmp"), sorted.filePath("a.bmp")}));
    }

    void clickedFilesAreChosenByTheirRealNames_data()
    {
        QTest::addColumn<QStringList>("clicked");
        for (const QString& name : kOddNames) {
            QTest::newRow(qPrintable("alone: " + name)) << QStringList{name};
        }
        QTest::newRow("all of them, in click order")
            << QStringList{kOddNames[1], kOddNames[0], kOddNames[4], kOddNames[3], kOddNames[2]};
    }

    void clickedFilesAreChosenByTheirRealNames()
    {
        QFETCH(QStringList, clicked);
        QStringList expected;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(path("odd")));
            for (const QString& name : clicked) {
                clickEntry(window, name.toUtf8(), expected.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
                expected << path("odd/" + name);
            }
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd(expected));
    }

    void typingOverAClickedNameReadsTheText()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            clickEntry(window, "A.bmp");
            QCOMPARE(nameBox(window)->text(), "A.bmp");
            nameBox(window)->setFocus();
            nameBox(window)->selectAll();
            QTest::keyClicks(nameBox(window), "\"B.bmp\" \"gone.bmp\"");
            QTest::keyClick(nameBox(window), Qt::Key_Return);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd({path("B.bmp"), path("gone.bmp")}));
    }

    void selectAllChoosesEveryFileThoughTheNameBoxShortensTheList()
    {
        QString shown;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(path("many")));
            WAIT_COMPARE(listedFiles(window).size(), kManyFiles);
            clickEntry(window, QFileInfo(manyName(0)).fileName().toUtf8());
            QTest::keyClick(window.fileList(), Qt::Key_A, Qt::ControlModifier);
            shown = nameBox(window)->text();
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QStringList expected;
        for (int i = 0; i < kManyFiles; ++i) {
            expected << path(manyName(i));
        }
        // The list's order, which is the natural order of the names.
        QCOMPARE(*chosen, toStd(expected));
        QVERIFY2(shown.size() < 5000, qPrintable(shown));
        // The first names in full, then how many more there are.
        const qsizetype spelledOut = shown.count("\"a rather long frame name ");
        QVERIFY2(spelledOut > 10 && spelledOut < kManyFiles, qPrintable(shown));
        QVERIFY2(shown.endsWith(QString(" \u2026 and %1 more").arg(kManyFiles - spelledOut)),
                 qPrintable(shown));
    }

    void anEditedSelectAllStillChoosesEveryFile_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("10,000") << 10000;
        QTest::newRow("100,000") << 100000;
    }

    void anEditedSelectAllStillChoosesEveryFile()
    {
        // The name box spells out only the first names; a space typed at its end must not cut
        // the choice down to them.
        QFETCH(int, files);
        QTemporaryDir big;
        std::vector<std::string> expected;
        for (int i = 0; i < files; ++i) {
            const QString name = big.filePath(QString("frame_%1.bmp").arg(i, 6, 10, QChar('0')));
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            expected.push_back(bytes(name).toStdString());
        }
        QString shown;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(big.path()));
            WAIT_COMPARE(window.folderModel().rowCount(), files);
            clickEntry(window, "frame_000000.bmp");
            QTest::keyClick(window.fileList(), Qt::Key_A, Qt::ControlModifier);
            shown = nameBox(window)->text();
            nameBox(window)->setFocus();
            QTest::keyClick(nameBox(window), Qt::Key_End);
            QTest::keyClick(nameBox(window), Qt::Key_Space);
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            // A big choice's paths are made off the window's thread: the dialog closes once
            // they are there.
            QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 60000));
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QVERIFY2(shown.contains(" more"), "the box shows a count of the names it leaves out");
        QCOMPARE(chosen->size(), expected.size());
        QVERIFY(*chosen == expected);
    }

    void anEditedLongSelectionReadsTheNamesLeftInIt_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("first");  // the first file chosen
        QTest::addColumn<int>("count");
        QTest::newRow("the first name removed") << "first" << 1 << kManyFiles - 1;
        QTest::newRow("the count removed") << "count" << 0 << -1;
    }

    void anEditedLongSelectionReadsTheNamesLeftInIt()
    {
        QFETCH(QString, edit);
        QFETCH(int, first);
        QFETCH(int, count);
        int spelledOut = 0;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(path("many")));
            WAIT_COMPARE(listedFiles(window).size(), kManyFiles);
            clickEntry(window, QFileInfo(manyName(0)).fileName().toUtf8());
            QTest::keyClick(window.fileList(), Qt::Key_A, Qt::ControlModifier);
            QString text = nameBox(window)->text();
            spelledOut = int(text.count("\"a rather long frame name "));
            if (edit == "first") {
                text.remove(0, text.indexOf("\" \"") + 2);
            } else {
                text.truncate(text.indexOf(" \u2026"));
            }
            nameBox(window)->setText(text);
            clickOpen(window);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        if (count < 0) {
            count = spelledOut;
        }
        QCOMPARE(int(chosen->size()), count);
        QCOMPARE(chosen->front(), path(manyName(first)).toStdString());
        QCOMPARE(chosen->back(), path(manyName(first + count - 1)).toStdString());
    }

    void previewIsClearedWhenItsFileGoes_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("the file") << false;
        QTest::newRow("its folder") << true;
    }

    void previewIsClearedWhenItsFileGoes()
    {
        QFETCH(bool, wholeFolder);
        QTemporaryDir live;
        QVERIFY(QDir(live.path()).mkdir("sub"));
        QVERIFY(QFile::copy(path("A.bmp"), live.filePath("sub/A.bmp")));
        QVERIFY(QFile::copy(path("B.bmp"), live.filePath("sub/B.bmp")));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(live.filePath("sub")));
            clickEntry(window, "A.bmp");
            WAIT_COMPARE(window.previewPane()->labelText(), " (30x20)");
            if (wholeFolder) {
                QVERIFY(QDir(live.filePath("sub")).removeRecursively());
                WAIT_VERIFY(window.folderModel().state() != flimbrel::FolderState::Listed);
            } else {
                QVERIFY(QFile::remove(live.filePath("sub/A.bmp")));
                WAIT_COMPARE(listedFiles(window), QStringList{"B.bmp"});
            }
            QCOMPARE(window.previewPane()->labelText(), "Picture:");
            QCOMPARE(window.previewPane()->pictureCaption(), "(None)");
            QVERIFY(!window.previewPane()->previewEnabled());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void everyControlHasANameForScreenReaders()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            const auto nameOf = [](QWidget* widget) {
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
            };
            QCOMPARE(nameOf(window.backButton()), "Back");
            QCOMPARE(nameOf(window.forwardButton()), "Forward");
            QCOMPARE(nameOf(window.upButton()), "Parent Directory");
            QCOMPARE(nameOf(window.findChild<QToolButton*>("previewButton")), "Preview");
            QCOMPARE(nameOf(window.placesBar()), "Places");
            QCOMPARE(nameOf(window.fileList()), "Files");
            QCOMPARE(nameOf(window.lookInBox()->lineEdit()), "Look in:");
            // And every other control a user can reach, by its caption or its label.
            for (QWidget* widget : window.findChildren<QWidget*>()) {
                if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window)) {
                    QVERIFY2(!nameOf(widget).isEmpty(), widget->metaObject()->className());
                }
            }
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void tabWalksTheDialogAsItReadsAndUpSelectsTheFolderLeft()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            const QByteArray top = bytes(dir_.path());
            doubleClickFolder(window, "other");
            window.upButton()->click();
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QCOMPARE(window.folder(), top);
            // Up: the folder just left is the current row, so Enter goes straight back.
            WAIT_VERIFY(window.fileList()->currentIndex().isValid());
            QCOMPARE(window.folderModel().entry(window.fileList()->currentIndex()).name, QByteArray("other"));
            QCOMPARE(window.fileList()->selectionModel()->selectedRows().size(), 1);
            QCOMPARE(nameBox(window)->text(), QString());

            // Back, so that Back and Forward can both take the focus, and a picture to preview.
            window.backButton()->click();
            clickEntry(window, "D.bmp");
            WAIT_VERIFY(window.previewPane()->previewEnabled());
            auto* buttons = window.findChild<QDialogButtonBox*>();
            const QList<QWidget*> expected{window.lookInBox(),
                                           window.backButton(),
                                           window.forwardButton(),
                                           window.upButton(),
                                           window.placesBar(),
                                           window.fileList(),
                                           nameBox(window),
                                           window.fileTypeBox(),
                                           window.findChild<QToolButton*>("previewButton"),
                                           window.openButton(),
                                           buttons->button(QDialogButtonBox::Cancel),
                                           window.lookInBox()};
            window.lookInBox()->setFocus();
            QList<QWidget*> walked{QApplication::focusWidget()};
            for (qsizetype i = 1; i < expected.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                walked << QApplication::focusWidget();
            }
            QCOMPARE(walked, expected);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void altKeysMoveBackForwardAndUp()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            const QByteArray top = bytes(dir_.path());
            QVERIFY(!window.forwardButton()->isEnabled());
            window.goTo(bytes(path("other")));
            window.goTo(bytes(path("other")) + "/..");
            QCOMPARE(window.folder(), top);
            const auto press = [&](Qt::Key key) { QTest::keyClick(window.fileList(), key, Qt::AltModifier); };
            press(Qt::Key_Left);
            QCOMPARE(window.folder(), bytes(path("other")));
            QVERIFY(window.forwardButton()->isEnabled());
            press(Qt::Key_Right);
            QCOMPARE(window.folder(), top);
            QVERIFY(!window.forwardButton()->isEnabled());
            press(Qt::Key_Left);
            press(Qt::Key_Left);
            QCOMPARE(window.folder(), top);
            QVERIFY(!window.backButton()->isEnabled());
            // A folder gone to anew drops what Forward held.
            window.goTo(bytes(path("odd")));
            QVERIFY(!window.forwardButton()->isEnabled());
            press(Qt::Key_Up);
            QCOMPARE(window.folder(), top);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void ctrlHShowsHiddenFilesAndTheContextMenuToo()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            WAIT_VERIFY(listedFiles(window).contains("A.bmp"));
            QVERIFY(!listedFiles(window).contains(".hidden.bmp"));
            clickEntry(window, "B.bmp");
            QTest::keyClick(window.fileList(), Qt::Key_H, Qt::ControlModifier);
            QVERIFY(listedFiles(window).contains(".hidden.bmp"));
            QCOMPARE(nameBox(window)->text(), "B.bmp");
            QCOMPARE(window.fileList()->selectionModel()->selectedRows().size(), 1);
            QAction* menuItem = nullptr;
            for (QAction* action : window.fileList()->actions()) {
                if (action->text() == "Show &Hidden Files") {
                    menuItem = action;
                }
            }
            QVERIFY(menuItem && menuItem->isChecked());
            menuItem->trigger();
            QVERIFY(!listedFiles(window).contains(".hidden.bmp"));
            // Also from the name box, where the dialog starts, though a text box reads Ctrl+H
            // as Backspace.
            QTest::keyClick(nameBox(window), Qt::Key_H, Qt::ControlModifier);
            QVERIFY(listedFiles(window).contains(".hidden.bmp"));
            QCOMPARE(nameBox(window)->text(), "B.bmp");
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void opensTallEnoughForTheDemoAndKeepsItsSizeWithinTheRun()
    {
        QTemporaryDir demo;
        for (int i = 0; i < 24; ++i) {
            flimbrel::testing::writeBytes(demo.filePath(QString("frame_%1.bmp").arg(i, 2, 10, QChar('0'))),
                                          "");
        }
        OpenPictureDialog dialog;
        QSize left;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(demo.path()));
            WAIT_COMPARE(listedFiles(window).size(), 24);
            // The 24 demo frames all in view, on a 768-pixel screen.
            QAbstractItemView* view = window.fileList();
            QVERIFY2(
                view->visualRect(window.folderModel().index(23, 0)).bottom() < view->viewport()->height(),
                qPrintable(QString::number(view->viewport()->height())));
            window.resize(window.size() - QSize(50, 60));
            left = window.size();
        });
        QVERIFY(!dialog.execute(nullptr));
        QSize reopened;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) { reopened = window.size(); });
        QVERIFY(!dialog.execute(nullptr));
        QCOMPARE(reopened, left);
    }

    void lookInTakesATypedFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absolute") << path("other") << path("other");
        QTest::newRow("relative") << "odd/../other/" << path("other");
        QTest::newRow("home") << "~" << QDir::homePath();
    }

    void lookInTakesATypedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            QComboBox& lookIn = *window.lookInBox();
            lookIn.setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(window.folder(), bytes(folder));
            QVERIFY2(window.isVisible(), "Enter in Look in opens nothing");
            QCOMPARE(lookIn.currentText(), folder);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void nameBoxCompletesNamesAndTypedPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("a name") << "oth" << QStringList{"other/"};
        QTest::newRow("in a typed folder") << "other/" << QStringList{"other/D.bmp", "other/E.bmp"};
        QTest::newRow("absolute") << path("other/e") << QStringList{path("other/E.bmp")};
        QTest::newRow("hidden, once a dot asks") << ".h" << QStringList{".hidden.bmp"};
        QTest::newRow("nothing matches") << "zz" << QStringList{};
    }

    void nameBoxCompletesNamesAndTypedPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QTest::keyClicks(nameBox(window), typed);
            WAIT_COMPARE(window.pathCompleter()->offered(), offered);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void nameBoxCompletesFromTheListingShown()
    {
        // A name only the dialog's own listing holds: offered, so the folder was not read again.
        const QByteArray other = bytes(path("other"));
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.setFolderReader([other](const QByteArray& folder, const std::atomic<bool>& abandoned,
                                           const flimbrel::PartialListing& partly) {
                flimbrel::FolderListing listing = flimbrel::listFolder(folder, abandoned, partly);
                if (folder == other) {
                    // A folder before a file it would follow by letters: the names offered
                    // need not be sorted by letters.
                    listing.entries.push_back({"ghz", 0, 0, true});
                    listing.entries.push_back({"ghost.bmp"});
                }
                return listing;
            });
            window.goTo(other);
            QTest::keyClicks(nameBox(window), "gh");
            WAIT_COMPARE(window.pathCompleter()->offered(), QStringList({"ghz/", "ghost.bmp"}));
            // Typed on, the names offered narrow without another listing.
            QTest::keyClicks(nameBox(window), "o");
            WAIT_COMPARE(window.pathCompleter()->offered(), QStringList{"ghost.bmp"});
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void aBigFolderOffersEveryMatchAndNarrowsAsTyped()
    {
        // More names than one look of a key gets through on a slow machine: the rest come
        // after, and each further letter looks only through the matches so far.
        QTemporaryDir big;
        for (int i = 0; i < 3000; ++i) {
            flimbrel::testing::writeBytes(big.filePath(QString("f%1.bmp").arg(i, 4, 10, QChar('0'))), "");
        }
        flimbrel::testing::writeBytes(big.filePath("g1490.bmp"), "");
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            window.goTo(bytes(big.path()));
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QTest::keyClicks(nameBox(window), "f");
            QStringList offered;
            WAIT_VERIFY((offered = window.pathCompleter()->offered()).size() == 3000);
            QCOMPARE(offered.front(), "f0000.bmp");
            QCOMPARE(offered.back(), "f2999.bmp");
            QTest::keyClicks(nameBox(window), "149");
            QStringList expected;
            for (int i = 1490; i < 1500; ++i) {
                expected << QString("f%1.bmp").arg(i);
            }
            WAIT_COMPARE(window.pathCompleter()->offered(), expected);
            // Back to a shorter prefix, every name of it again; another letter, other names.
            QTest::keyClick(nameBox(window), Qt::Key_Backspace);
            WAIT_COMPARE(window.pathCompleter()->offered().size(), 100);
            nameBox(window)->clear();
            QTest::keyClicks(nameBox(window), "g");
            WAIT_COMPARE(window.pathCompleter()->offered(), QStringList{"g1490.bmp"});
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void homeIsCompletedAfterATilde()
    {
        QStringList expected;
        for (const QString& name : QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            expected << "~/" + name + (QFileInfo(QDir::home().filePath(name)).isDir() ? "/" : "");
        }
        expected.sort(Qt::CaseInsensitive);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            QTest::keyClicks(nameBox(window), "~/");
            QStringList offered;
            WAIT_VERIFY((offered = window.pathCompleter()->offered()).size() == expected.size());
            offered.sort(Qt::CaseInsensitive);
            QCOMPARE(offered, expected);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void enterWithCompletionsOfferedOpensWhatIsTyped()
    {
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            WAIT_COMPARE(window.folderModel().state(), flimbrel::FolderState::Listed);
            QTest::keyClicks(nameBox(window), "A.bm");
            WAIT_COMPARE(window.pathCompleter()->offered(), QStringList{"A.bmp"});
            QAbstractItemView* popup = nameBox(window)->completer()->popup();
            WAIT_VERIFY(popup->isVisible());
            // Keys go to the open list first, as on a desktop.
            QTest::keyClick(popup, Qt::Key_Return);
            // A name the list does not hold is looked at on the listing thread first.
            WAIT_VERIFY(!window.isVisible());
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, std::vector<std::string>{path("A.bm").toStdString()});
    }

    void typedWildcardFiltersTheView_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("star") << "*.bmp"
                              << ""
                              << QStringList{"A.bmp", "B.bmp", "C.bmp", "empty.bmp", "notes.bmp", "pipe.bmp"};
        QTest::newRow("question mark") << "?.bmp"
                                       << "" << QStringList{"A.bmp", "B.bmp", "C.bmp"};
        QTest::newRow("prefix") << "n*"
                                << "" << QStringList{"notes.bmp"};
        QTest::newRow("another type") << "*.txt"
                                      << "" << QStringList{"readme.txt"};
        QTest::newRow("several") << "a*; e*"
                                 << "" << QStringList{"A.bmp", "empty.bmp"};
        QTest::newRow("in another folder") << "other/?.bmp"
                                           << "other" << QStringList{"D.bmp", "E.bmp"};
    }

    void typedWildcardFiltersTheView()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QStringList, listed);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            // Start from a filter that lists nothing, so each row shows its own filter at work.
            QTest::keyClicks(nameBox(window), "nothing*matches");
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            WAIT_COMPARE(listedFiles(window), QStringList{});
            nameBox(window)->selectAll();
            QTest::keyClicks(nameBox(window), typed);
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            QVERIFY2(window.isVisible(), "a wildcard is no file to open");
            QCOMPARE(window.folder(), bytes(path(folder)));
            WAIT_COMPARE(listedFiles(window), listed);
            // The type box brings the bitmaps back; folders were shown all along.
            window.fileTypeBox()->activated(0);
            QVERIFY(!listedFiles(window).contains("readme.txt"));
            QVERIFY(listedFiles(window).size() >= 2);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void enteringAFolderClearsTheNameBoxUnlessTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a clicked name goes") << ""
                                             << "";
        QTest::newRow("a typed name stays") << "E.bmp"
                                            << "E.bmp";
    }

    void enteringAFolderClearsTheNameBoxUnlessTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            clickEntry(window, "A.bmp");
            QCOMPARE(nameBox(window)->text(), "A.bmp");
            WAIT_COMPARE(window.previewPane()->labelText(), " (30x20)");
            if (!typed.isEmpty()) {
                nameBox(window)->setFocus();
                nameBox(window)->selectAll();
                QTest::keyClicks(nameBox(window), typed);
            }
            doubleClickFolder(window, "other");
            QCOMPARE(window.folder(), bytes(path("other")));
            QCOMPARE(nameBox(window)->text(), kept);
            QCOMPARE(window.previewPane()->labelText(), "Picture:");
            QCOMPARE(window.previewPane()->pictureCaption(), "(None)");
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void typedNavigationClearsThePreview_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("relative") << "other" << path("other");
        QTest::newRow("absolute") << path("other") << path("other");
        QTest::newRow("absolute, with a slash") << path("other") + "/" << path("other");
        QTest::newRow("parent") << ".." << QDir::cleanPath(path(".."));
        QTest::newRow("home") << "~" << QDir::homePath();
    }

    void typedNavigationClearsThePreview()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            clickEntry(window, "A.bmp");
            WAIT_COMPARE(window.previewPane()->labelText(), " (30x20)");
            nameBox(window)->setFocus();
            nameBox(window)->selectAll();
            QTest::keyClicks(nameBox(window), typed);
            QTest::keyClick(nameBox(window), Qt::Key_Return);
            WAIT_COMPARE(window.folder(), bytes(folder));
            QVERIFY(window.isVisible());
            QCOMPARE(nameBox(window)->text(), QString());
            QCOMPARE(window.previewPane()->labelText(), "Picture:");
            QCOMPARE(window.previewPane()->pictureCaption(), "(None)");
            QVERIFY(!window.previewPane()->previewEnabled());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void unpaintableFrameShowsInvalidImage()
    {
        // Decoded, but too wide for a Qt image to address.
        const flimbrel::PreviewPicture preview =
            flimbrel::previewOf({1 << 29, 1, flimbrel::bmp::newPixels(1)}, QSize(4096, 4096));
        QCOMPARE(preview.kind, flimbrel::PreviewPicture::Kind::Invalid);
        PreviewPane pane;
        pane.showPreview(preview);
        QCOMPARE(pane.labelText(), "Picture:");
        QCOMPARE(pane.pictureCaption(), "Invalid image");
        QVERIFY(!pane.previewEnabled());
    }

    void largePictureIsShrunkWhereItIsRead()
    {
        // Scaled on the reading thread, never on the window's; the label keeps the frame's size.
        flimbrel::bmp::Frame frame{400, 100, flimbrel::bmp::newPixels(400 * 100)};
        const flimbrel::PreviewPicture preview = flimbrel::previewOf(std::move(frame), QSize(100, 100));
        QCOMPARE(preview.kind, flimbrel::PreviewPicture::Kind::Picture);
        QCOMPARE(preview.picture.size(), QSize(100, 25));
        PreviewPane pane;
        pane.showPreview(preview);
        QCOMPARE(pane.labelText(), " (400x100)");
    }

    void previewButtonOpensAToolWindowThatEscCloses()
    {
        bool previewSeen = false;
        whenModalOpens<OpenPictureWindow>([&](OpenPictureWindow& window) {
            clickEntry(window, "A.bmp");
            WAIT_VERIFY(window.previewPane()->previewEnabled());
            whenModalOpens<PreviewWindow>([&](PreviewWindow& preview) {
                previewSeen = true;
                QCOMPARE(preview.windowTitle(), "Preview");
                QVERIFY(preview.windowFlags().testFlag(Qt::Tool));
                QVERIFY(preview.minimumSize() != preview.maximumSize());
                auto* picture = preview.findChild<flimbrel::PictureView*>("previewPicture");
                QVERIFY(picture && picture->hasPicture());
                QCOMPARE(picture->picture().size(), QSize(30, 20));
                QCOMPARE(picture->picture().pixel(0, 0), qRgb(255, 0, 0));
                // Though the picture is small, the window leaves a window manager room for the
                // caption beside its icon and buttons.
                const QFontMetrics metrics(preview.font());
                QVERIFY2(preview.width() >= metrics.horizontalAdvance("Preview") + 8 * metrics.lineSpacing(),
                         qPrintable(QString::number(preview.width())));
                QTest::keyClick(&preview, Qt::Key_Escape);
                QVERIFY(!preview.isVisible());
            });
            QTest::mouseClick(window.findChild<QToolButton*>("previewButton"), Qt::LeftButton);
            QVERIFY(window.isVisible());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
        QVERIFY(previewSeen);
    }
};

QTEST_MAIN(OpenPictureDialogTest)
#include "open_picture_dialog_test.moc"
