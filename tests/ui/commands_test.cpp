// The seven commands from shortcuts, menu and buttons, also in the middle of playback.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/texts.h"
#include "tests/ui/ui_test_support.h"
#include "ui/report/error_report.h"
#include "ui/window/frame_display.h"
#include "ui/window/list_box.h"

namespace flimbrel::test {
namespace {

// Closes every modal dialog that comes up while it lives, remembering the first one's title.
class ModalCloser {
public:
    ModalCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == ErrorReport::current())
                return;
            if (title_.isNull())
                title_ = modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start(20);
    }
    bool sawDialog() const { return !title_.isNull(); }
    QString title() const { return title_; }

private:
    QTimer timer_;
    QString title_;
};

enum class Command { Reset, Exit, Load, Play, Stop };

struct ShortcutCase {
    Command command;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool fires;
};

const ShortcutCase kShortcuts[] = {
    {Command::Reset, Qt::Key_F1, Qt::NoModifier, true},
    {Command::Reset, Qt::Key_F1, Qt::ShiftModifier, false},
    {Command::Exit, Qt::Key_Escape, Qt::NoModifier, true},
    {Command::Exit, Qt::Key_Escape, Qt::ControlModifier, false},
    {Command::Load, Qt::Key_Z, Qt::ControlModifier, true},
    {Command::Load, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, false},
    {Command::Play, Qt::Key_A, Qt::ControlModifier, true},
    {Command::Play, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false},
    {Command::Play, Qt::Key_A, Qt::NoModifier, false},
    {Command::Stop, Qt::Key_S, Qt::ControlModifier, true},
    {Command::Stop, Qt::Key_S, Qt::AltModifier, false},
};

const char* const kFocusTargets[] = {"ListBox2", "TrackBar1", "Button1", "RadioButton1", "TForm1"};

const char* nameOf(Command command)
{
    switch (command) {
        case Command::Reset:
            return "Reset";
        case Command::Exit:
            return "Exit";
        case Command::Load:
            return "Load";
        case Command::Play:
            return "Play";
        case Command::Stop:
            return "Stop";
    }
    return "?";
}

// Presses the key in a fresh window and tells whether the command ran.
bool commandRan(const ShortcutCase& c, const char* focusName, bool modalOpen)
{
    WindowFixture window;
    TForm1& form = window.form();
    const std::string frame = window.writeFrame("a.bmp", 4, 4, 0xff808080);
    form.loadSelection({frame, frame});
    // Looping, so that playback never ends by itself while the key is handled.
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    if (c.command == Command::Stop)
        window.command("Button1");
    QWidget* target = form.objectName() == focusName ? &form : window.control<QWidget>(focusName);
    target->setFocus();
    if (modalOpen)
        ErrorReport::guard([] { throw Exception("a report is up"); });

    // A shortcut runs its command before keyClick returns; a dialog it opens is closed by the
    // closer from inside the dialog's own loop.
    ModalCloser closer;
    QTest::keyClick(target, c.key, c.modifiers);
    closeErrorReport();

    switch (c.command) {
        case Command::Reset:
            return window.control<ListBox>("ListBox2")->count() == 0;
        case Command::Exit:
            return !form.isVisible();
        case Command::Load:
            return closer.sawDialog();
        case Command::Play:
            return form.sequencer().Playing();
        case Command::Stop:
            return !form.sequencer().Playing();
    }
    return false;
}

TEST(Commands, ShortcutsMatchExactlyFromAnyControlAndAreInertUnderAModalBox)
{
    for (const ShortcutCase& c : kShortcuts) {
        for (const char* focus : kFocusTargets) {
            const QString keys = QKeySequence(QKeyCombination(c.modifiers, c.key)).toString();
            EXPECT_EQ(commandRan(c, focus, false), c.fires)
                << nameOf(c.command) << " by " << keys.toStdString() << " on " << focus;
            EXPECT_FALSE(commandRan(c, focus, true))
                << nameOf(c.command) << " by " << keys.toStdString() << " on " << focus << " under a report";
        }
    }
}

TEST(Commands, ShortcutIsConsumedBeforeTheFocusedListSeesIt)
{
    WindowFixture window;
    window.form().loadSelection({"/f/a.bmp", "/f/b.bmp", "/f/c.bmp"});
    auto* names = window.control<ListBox>("ListBox2");
    names->setFocus();
    QTest::keyClick(names, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(window.form().sequencer().Playing());
    EXPECT_TRUE(names->selectedRows().empty()) << "the list saw Ctrl+A and selected everything";
}

TEST(Commands, ResetInTheMiddleOfPlaybackRunsItsSixSteps)
{
    WindowFixture window;
    TForm1& form = window.form();
    const std::string a = window.writeFrame("a.bmp", 10, 10, 0xffff0000);
    const std::string b = window.writeFrame("b.bmp", 10, 10, 0xff00ff00);
    form.loadSelection({a, b, a, b});
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.control<QSlider>("TrackBar1")->setValue(4);
    window.command("Button1");
    window.dueTick();
    window.dueTick();
    const std::int64_t ticks = form.sequencer().TickCount();
    const int frameIndex = form.sequencer().FrameIndex();

    window.command("ResetProgram1");

    EXPECT_EQ(window.control<ListBox>("ListBox1")->count(), 0);
    EXPECT_EQ(window.control<ListBox>("ListBox2")->count(), 0);
    EXPECT_EQ(form.frames().count(), 0);
    EXPECT_TRUE(window.control<FrameDisplay>("Image1")->picture().isNull());
    EXPECT_EQ(window.control<QSlider>("TrackBar1")->value(), 12);
    EXPECT_EQ(window.control<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_EQ(window.control<QProgressBar>("ProgressBar1")->maximum(), 3);
    EXPECT_TRUE(window.control<QPushButton>("Button3")->isEnabled());
    EXPECT_FALSE(form.sequencer().Playing());
    // What reset leaves alone.
    EXPECT_TRUE(window.control<QCheckBox>("RadioButton1")->isChecked());
    EXPECT_EQ(form.sequencer().TickCount(), ticks);
    EXPECT_EQ(form.sequencer().FrameIndex(), frameIndex);
    EXPECT_EQ(form.sequencer().FrameCount(), 4);
}

TEST(Commands, ExitInTheMiddleOfPlaybackClearsTheImageAndClosesTheWindow)
{
    WindowFixture window;
    TForm1& form = window.form();
    const std::string a = window.writeFrame("a.bmp", 10, 10, 0xffff0000);
    form.loadSelection({a, a});
    window.command("Button1");
    window.dueTick();
    ASSERT_FALSE(window.control<FrameDisplay>("Image1")->picture().isNull());
    window.control<QAction>("Exit1")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(window.control<FrameDisplay>("Image1")->picture().isNull());
}

TEST(Commands, DeleteScatteredSelectionKeepsFullPathsAndPlaysFromThemAnywhere)
{
    WindowFixture window;
    TForm1& form = window.form();
    std::vector<std::string> files;
    files.reserve(6);
    const QRgb colours[] = {0xff100000, 0xff200000, 0xff300000, 0xff400000, 0xff500000, 0xff600000};
    for (int i = 0; i < 6; ++i)
        files.push_back(window.writeFrame("f" + std::to_string(i) + ".bmp", 6, 6, colours[i]));
    form.loadSelection(files);
    auto* names = window.control<ListBox>("ListBox2");
    for (int row : {1, 3, 4})
        names->selectionModel()->select(names->indexOfRow(row), QItemSelectionModel::Select);

    window.control<QPushButton>("Button3")->click();

    const std::vector<std::string> kept = {files[0], files[2], files[5]};
    EXPECT_EQ(form.frames().paths(), kept);
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(names->text(1), "f2.bmp");
    EXPECT_EQ(window.control<ListBox>("ListBox1")->text(2).toStdString(), files[5]);

    // Nothing may depend on the current directory.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());
    window.command("Button1");
    EXPECT_FALSE(window.control<QPushButton>("Button3")->isEnabled());
    window.dueTick();
    EXPECT_EQ(window.pixelAtImage({2, 2}), colours[2]);
    window.dueTick();
    EXPECT_EQ(window.pixelAtImage({2, 2}), colours[5]);
    window.dueTick();
    EXPECT_EQ(window.pixelAtImage({2, 2}), colours[0]);
    QDir::setCurrent(before);
    EXPECT_EQ(closeErrorReport(), "");

    window.control<QPushButton>("Button2")->click();
    EXPECT_TRUE(window.control<QPushButton>("Button3")->isEnabled());
}

TEST(Commands, MenuPlayAndStopShareTheButtonsHandlers)
{
    WindowFixture window;
    window.form().loadSelection({"/f/a.bmp"});
    window.control<QAction>("Start1")->trigger();
    EXPECT_TRUE(window.form().sequencer().Playing());
    window.control<QAction>("Stop1")->trigger();
    EXPECT_FALSE(window.form().sequencer().Playing());
    window.control<QPushButton>("Button1")->click();
    EXPECT_TRUE(window.form().sequencer().Playing());
}

TEST(Commands, CancelledLoadChangesNothingAndPlaybackGoesOnBehindTheDialog)
{
    WindowFixture window;
    TForm1& form = window.form();
    const std::string a = window.writeFrame("a.bmp", 6, 6, 0xff00ff00);
    form.loadSelection({a, a});
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");
    const std::int64_t ticks = form.sequencer().TickCount();
    {
        ModalCloser closer;
        window.control<QAction>("LoadBMPs1")->trigger();
        EXPECT_TRUE(closer.sawDialog());
    }
    EXPECT_EQ(form.frames().paths(), std::vector<std::string>({a, a}));
    EXPECT_TRUE(form.sequencer().Playing());
    EXPECT_GT(form.sequencer().TickCount(), ticks);
}

TEST(Commands, AboutShowsAModalBoxCaptionedWithTheTitle)
{
    WindowFixture window;
    ModalCloser closer;
    window.control<QAction>("About1")->trigger();
    EXPECT_EQ(closer.title(), "Flimbrel");
}

}  // namespace
}  // namespace flimbrel::test
