#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <algorithm>

#include "test_bitmaps.h"
#include "ui/dialogs/open_picture_dialog.h"
#include "ui/dialogs/picture_file_dialog.h"
#include "ui/dialogs/picture_view.h"
#include "ui/dialogs/preview_pane.h"
#include "ui/dialogs/preview_window.h"
#include "ui/dialogs/typed_file_names.h"
#include "when_modal_opens.h"

using flimbrel::OpenPictureDialog;
using flimbrel::PictureFileDialog;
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

// More files than the name box spells out one by one.
constexpr int kManyFiles = 300;
QString manyName(int i) { return QString("many/a rather long frame name %1.bmp").arg(i, 3, 10, QChar('0')); }

QLineEdit* nameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// The list or the detail view of the folder, whichever the dialog shows; they share the selection.
QAbstractItemView* fileList(QFileDialog& dialog)
{
    const char* name = dialog.viewMode() == QFileDialog::List ? "listView" : "treeView";
    return dialog.findChild<QAbstractItemView*>(name);
}

void clickOpen(QFileDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(buttons);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    QVERIFY(open && open->isEnabled());
    open->click();
}

// Clicks a file in the dialog's list as a user would, once the folder has been read.
void clickFile(QFileDialog& dialog, const QString& path, Qt::KeyboardModifiers modifiers = {})
{
    QAbstractItemView* view = fileList(dialog);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QVERIFY(model);
    QModelIndex index;
    WAIT_VERIFY((index = model->index(path)).isValid() && !view->visualRect(index).isEmpty());
    // A real click would move the focus to the list; Qt Test's synthetic one does not.
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

void doubleClickFolder(QFileDialog& dialog, const QString& path)
{
    clickFile(dialog, path);
    QAbstractItemView* view = fileList(dialog);
    const auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(path)).center());
    WAIT_COMPARE(dialog.directory().absolutePath(), path);
}

// The names of the files (not folders) the view lists, sorted.
QStringList listedFiles(QFileDialog& dialog)
{
    QAbstractItemView* view = fileList(dialog);
    const auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QStringList names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (!model->isDir(index)) {
            names << model->fileName(index);
        }
    }
    names.sort();
    return names;
}

std::vector<std::string> toStd(const QStringList& paths)
{
    std::vector<std::string> result;
    for (const QString& path : paths) {
        result.push_back(QFile::encodeName(path).toStdString());
    }
    return result;
}

}  // namespace

class OpenPictureDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        flimbrel::testing::writeSolidBmp(path("A.bmp"), 30, 20, Qt::red);
        flimbrel::testing::writeSolidBmp(path("B.bmp"), 12, 34, Qt::green);
        flimbrel::testing::writeSolidBmp(path("C.bmp"), 8, 8, Qt::blue);
        flimbrel::testing::writeBytes(path("notes.bmp"), "these are words, not pixels");
        flimbrel::testing::writeBytes(path("empty.bmp"), "");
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
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    void typedNamesBecomeFullPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("one name") << "A.bmp" << QStringList{"/f/A.bmp"};
        QTest::newRow("one name with spaces") << "my frame.bmp" << QStringList{"/f/my frame.bmp"};
        QTest::newRow("no extension is added") << "A" << QStringList{"/f/A"};
        QTest::newRow("several, in typed order")
            << "\"C.bmp\" \"A.bmp\" \"B.bmp\"" << QStringList{"/f/C.bmp", "/f/A.bmp", "/f/B.bmp"};
        QTest::newRow("quoted names with spaces")
            << "\"a b.bmp\" \"c.bmp\"" << QStringList{"/f/a b.bmp", "/f/c.bmp"};
        QTest::newRow("an absolute name is kept")
            << "\"A.bmp\" \"/x/B.bmp\"" << QStringList{"/f/A.bmp", "/x/B.bmp"};
        QTest::newRow("home folder") << "~/A.bmp" << QStringList{home + "/A.bmp"};
        QTest::newRow("subfolder") << "sub/A.bmp" << QStringList{"/f/sub/A.bmp"};
        QTest::newRow("unclosed quote") << "\"A.bmp" << QStringList{"/f/A.bmp"};
        QTest::newRow("empty quotes are dropped") << "\"\" \"A.bmp\"" << QStringList{"/f/A.bmp"};
        QTest::newRow("nothing typed") << "" << QStringList{};
    }

    void typedNamesBecomeFullPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QCOMPARE(flimbrel::typedFilePaths(typed, "/f"), expected);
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
    }

    void choosesTypedFiles()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            QTest::keyClicks(nameBox(dialog), typed);
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        std::vector<std::string> want;
        for (const QString& name : expected) {
            want.push_back(path(name).toStdString());
        }
        QCOMPARE(*chosen, want);
        QCOMPARE(dialog.fileName(), path(expected.first()));
    }

    void keepsTheOrderFilesWereClickedIn()
    {
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            clickFile(dialog, path("C.bmp"));
            clickFile(dialog, path("A.bmp"), Qt::ControlModifier);
            clickFile(dialog, path("B.bmp"), Qt::ControlModifier);
            QCOMPARE(nameBox(dialog)->text(), "\"C.bmp\" \"A.bmp\" \"B.bmp\"");
            clickOpen(dialog);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        const std::vector<std::string> want{path("C.bmp").toStdString(), path("A.bmp").toStdString(),
                                            path("B.bmp").toStdString()};
        QCOMPARE(*chosen, want);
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
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            nameBox(dialog)->setText(typed);
            clickOpen(dialog);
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
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            QTest::keyClicks(nameBox(dialog), path("other"));
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.directory().absolutePath(), path("other"));
            QTest::keyClicks(nameBox(dialog), "E.bmp");
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, std::vector<std::string>{path("other/E.bmp").toStdString()});
    }

    void firstOpensInTheCurrentDirectoryWithNoName()
    {
        QString folder = "unset";
        QString name = "unset";
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            folder = dialog.directory().absolutePath();
            name = nameBox(dialog)->text();
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
        QCOMPARE(folder, QDir::currentPath());
        QCOMPARE(name, QString());
        QCOMPARE(dialog.fileName(), QString());
    }

    void reopensAtTheFirstFileOfTheLastChoiceAndCancelKeepsIt()
    {
        OpenPictureDialog dialog;
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& open) {
            nameBox(open)->setText(QString("\"%1\" \"%2\"").arg(path("other/E.bmp"), path("other/D.bmp")));
            clickOpen(open);
        });
        QVERIFY(dialog.execute(nullptr));
        QCOMPARE(dialog.fileName(), path("other/E.bmp"));

        for (int round = 0; round < 2; ++round) {
            QString folder;
            QString name;
            QString previewLabel;
            whenModalOpens<PictureFileDialog>([&](PictureFileDialog& open) {
                folder = open.directory().absolutePath();
                name = nameBox(open)->text();
                previewLabel = open.previewPane()->labelText();
                QTest::keyClick(&open, Qt::Key_Escape);
            });
            QVERIFY2(!dialog.execute(nullptr), "Esc cancels");
            QCOMPARE(folder, path("other"));
            QCOMPARE(name, "E.bmp");
            QCOMPARE(previewLabel, " (6x6)");
            QCOMPARE(dialog.fileName(), path("other/E.bmp"));
        }
    }

    void leavesTheCurrentDirectoryAlone()
    {
        const QString before = QDir::currentPath();
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            dialog.setDirectory(path("other"));
            clickFile(dialog, path("other/D.bmp"));
            clickOpen(dialog);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, std::vector<std::string>{path("other/D.bmp").toStdString()});
        QCOMPARE(QDir::currentPath(), before);
    }

    void isSetUpForBitmaps()
    {
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            QCOMPARE(dialog.nameFilters(), QStringList{"Tessark Bitmaps (*.bmp)"});
            QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog.defaultSuffix(), QString());
            QVERIFY(dialog.isSizeGripEnabled());
            QVERIFY(dialog.minimumSize() != dialog.maximumSize());
            QCOMPARE(fileList(dialog)->selectionMode(), QAbstractItemView::ExtendedSelection);

            // Centred across, a third of the way down the screen's free height.
            const QRect free = dialog.screen()->availableGeometry();
            const QRect frame = dialog.frameGeometry();
            QVERIFY(qAbs(frame.center().x() - free.center().x()) <= 1);
            QVERIFY(qAbs((frame.top() - free.top()) - (free.height() - frame.height()) / 3) <= 1);
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void firstSizeShowsEveryDetailColumnWhole()
    {
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            dialog.setViewMode(QFileDialog::Detail);
            auto* view = dialog.findChild<QTreeView*>("treeView");
            // The widest cell of each column, from what the folder really lists.
            const auto widest = [view](int column) {
                return static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
            };
            WAIT_VERIFY(listedFiles(dialog).contains("notes.bmp"));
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
            const QWidget* pane = dialog.previewPane();
            QVERIFY(pane->isVisible());
            QVERIFY(pane->mapTo(&dialog, QPoint(0, 0)).x() >=
                    view->mapTo(&dialog, QPoint(view->width(), 0)).x());
            QVERIFY(dialog.frameGeometry().width() <= dialog.screen()->availableGeometry().width());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void previewFollowsTheCurrentFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("previewable");
        QTest::newRow("valid bitmap") << "A.bmp"
                                      << " (30x20)"
                                      << "" << true;
        QTest::newRow("another size") << "B.bmp"
                                      << " (12x34)"
                                      << "" << true;
        QTest::newRow("not a bitmap") << "notes.bmp"
                                      << "Picture:"
                                      << "(None)" << false;
        QTest::newRow("empty file") << "empty.bmp"
                                    << "Picture:"
                                    << "(None)" << false;
        QTest::newRow("a folder") << "folder.bmp"
                                  << "Picture:"
                                  << "(None)" << false;
    }

    void previewFollowsTheCurrentFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(bool, previewable);
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            PreviewPane& pane = *dialog.previewPane();
            QCOMPARE(pane.labelText(), "Picture:");
            QCOMPARE(pane.pictureCaption(), "(None)");
            QVERIFY(!pane.previewEnabled());
            // Start from the opposite state, so the row shows that the pane changed.
            clickFile(dialog, path(previewable ? "notes.bmp" : "C.bmp"));
            QCOMPARE(pane.previewEnabled(), !previewable);
            clickFile(dialog, path(file));
            QCOMPARE(pane.labelText(), label);
            QCOMPARE(pane.pictureCaption(), caption);
            QCOMPARE(pane.previewEnabled(), previewable);
            QCOMPARE(dialog.findChild<QToolButton*>("previewButton")->toolTip(), "Preview");
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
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
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            dialog.setDirectory(path("odd"));
            for (const QString& name : clicked) {
                clickFile(dialog, path("odd/" + name),
                          expected.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
                expected << path("odd/" + name);
            }
            clickOpen(dialog);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd(expected));
    }

    void typingOverAClickedNameReadsTheText()
    {
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            clickFile(dialog, path("A.bmp"));
            QCOMPARE(nameBox(dialog)->text(), "A.bmp");
            nameBox(dialog)->setFocus();
            nameBox(dialog)->selectAll();
            QTest::keyClicks(nameBox(dialog), "\"B.bmp\" \"gone.bmp\"");
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(*chosen, toStd({path("B.bmp"), path("gone.bmp")}));
    }

    void selectAllChoosesEveryFileThoughTheNameBoxShortensTheList()
    {
        QString shown;
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            dialog.setDirectory(path("many"));
            clickFile(dialog, path(manyName(0)));
            WAIT_COMPARE(listedFiles(dialog).size(), kManyFiles);
            QTest::keyClick(fileList(dialog), Qt::Key_A, Qt::ControlModifier);
            shown = nameBox(dialog)->text();
            clickOpen(dialog);
        });
        OpenPictureDialog dialog;
        const auto chosen = dialog.execute(nullptr);
        QVERIFY(chosen);
        QCOMPARE(chosen->size(), std::size_t{kManyFiles});
        QStringList expected;
        for (int i = 0; i < kManyFiles; ++i) {
            expected << path(manyName(i));
        }
        std::vector<std::string> sorted = *chosen;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, toStd(expected));
        QVERIFY2(shown.size() < 5000, qPrintable(shown));
        // The first names in full, then how many more there are.
        const qsizetype spelledOut = shown.count("\"a rather long frame name ");
        QVERIFY2(spelledOut > 10 && spelledOut < kManyFiles, qPrintable(shown));
        QVERIFY2(shown.endsWith(QString(" \u2026 and %1 more").arg(kManyFiles - spelledOut)),
                 qPrintable(shown));
    }

    void typedWildcardFiltersTheView_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("star") << "*.bmp"
                              << "" << QStringList{"A.bmp", "B.bmp", "C.bmp", "empty.bmp", "notes.bmp"};
        QTest::newRow("question mark") << "?.bmp"
                                       << "" << QStringList{"A.bmp", "B.bmp", "C.bmp"};
        QTest::newRow("prefix") << "n*"
                                << "" << QStringList{"notes.bmp"};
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
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            // Start from a filter that lists nothing, so each row shows its own filter at work.
            QTest::keyClicks(nameBox(dialog), "nothing*matches");
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
            WAIT_COMPARE(listedFiles(dialog), QStringList{});
            nameBox(dialog)->selectAll();
            QTest::keyClicks(nameBox(dialog), typed);
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
            QVERIFY2(dialog.isVisible(), "a wildcard is no file to open");
            QCOMPARE(dialog.directory().absolutePath(), path(folder));
            WAIT_COMPARE(listedFiles(dialog), listed);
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
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            clickFile(dialog, path("A.bmp"));
            QCOMPARE(nameBox(dialog)->text(), "A.bmp");
            if (!typed.isEmpty()) {
                nameBox(dialog)->setFocus();
                nameBox(dialog)->selectAll();
                QTest::keyClicks(nameBox(dialog), typed);
            }
            doubleClickFolder(dialog, path("other"));
            QCOMPARE(nameBox(dialog)->text(), kept);
            QCOMPARE(dialog.previewPane()->labelText(), "Picture:");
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
    }

    void typedNavigationClearsThePreview()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            clickFile(dialog, path("A.bmp"));
            QCOMPARE(dialog.previewPane()->labelText(), " (30x20)");
            nameBox(dialog)->setFocus();
            nameBox(dialog)->selectAll();
            QTest::keyClicks(nameBox(dialog), typed);
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
            QCOMPARE(dialog.directory().absolutePath(), folder);
            QCOMPARE(nameBox(dialog)->text(), QString());
            QCOMPARE(dialog.previewPane()->labelText(), "Picture:");
            QCOMPARE(dialog.previewPane()->pictureCaption(), "(None)");
            QVERIFY(!dialog.previewPane()->previewEnabled());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
    }

    void unpaintableFrameShowsInvalidImage()
    {
        // Decoded, but too wide for a Qt image to address.
        PreviewPane pane;
        pane.showFrame({1 << 29, 1, flimbrel::bmp::newPixels(1)});
        QCOMPARE(pane.labelText(), "Picture:");
        QCOMPARE(pane.pictureCaption(), "Invalid image");
        QVERIFY(!pane.previewEnabled());
    }

    void previewButtonOpensAToolWindowThatEscCloses()
    {
        bool previewSeen = false;
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            clickFile(dialog, path("A.bmp"));
            whenModalOpens<PreviewWindow>([&](PreviewWindow& preview) {
                previewSeen = true;
                QCOMPARE(preview.windowTitle(), "Preview");
                QVERIFY(preview.windowFlags().testFlag(Qt::Tool));
                QVERIFY(preview.minimumSize() != preview.maximumSize());
                auto* picture = preview.findChild<flimbrel::PictureView*>("previewPicture");
                QVERIFY(picture && picture->hasPicture());
                QCOMPARE(picture->picture().size(), QSize(30, 20));
                QCOMPARE(picture->picture().pixel(0, 0), qRgb(255, 0, 0));
                QTest::keyClick(&preview, Qt::Key_Escape);
                QVERIFY(!preview.isVisible());
            });
            QTest::mouseClick(dialog.findChild<QToolButton*>("previewButton"), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
        });
        OpenPictureDialog dialog;
        QVERIFY(!dialog.execute(nullptr));
        QVERIFY(previewSeen);
    }
};

QTEST_MAIN(OpenPictureDialogTest)
#include "open_picture_dialog_test.moc"
