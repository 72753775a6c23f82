#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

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

namespace {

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
    QTRY_VERIFY((index = model->index(path)).isValid() && !view->visualRect(index).isEmpty());
    // A real click would move the focus to the list; Qt Test's synthetic one does not.
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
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

    void enteringAFolderClearsThePreview()
    {
        whenModalOpens<PictureFileDialog>([&](PictureFileDialog& dialog) {
            clickFile(dialog, path("A.bmp"));
            QCOMPARE(dialog.previewPane()->labelText(), " (30x20)");
            nameBox(dialog)->setFocus();
            nameBox(dialog)->selectAll();
            QTest::keyClicks(nameBox(dialog), "other");
            QTest::keyClick(nameBox(dialog), Qt::Key_Return);
            QCOMPARE(dialog.directory().absolutePath(), path("other"));
            QCOMPARE(dialog.previewPane()->labelText(), "Picture:");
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
