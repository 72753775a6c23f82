#include "ui/Unit1.h"

#include <QAction>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>

#include "core/texts.h"

#include "ui/about_box.h"
#include "ui/dialogs/open_picture_dialog.h"
#include "ui/frames/frame_image.h"
#include "ui/frames/picture_accessibility.h"
#include "ui/playback/beat_timer.h"
#include "ui/playback/qt_engine_shell.h"
#include "ui/playback/refresh_limiter.h"
#include "ui/report/error_report.h"
#include "ui/texts.h"
#include "ui/window/decorated_size.h"
#include "ui/window/frame_display.h"
#include "ui/window/menu_item_accessibility.h"
#include "ui/window/shortcut_filter.h"

TForm1* Form1 = nullptr;

namespace {

constexpr QPoint kWindowPlace{212, 122};
constexpr int kFontPixels = 11;

}  // namespace

TForm1::TForm1(QWidget* parent, flimbrel::Clock clock)
try
    : QMainWindow(parent),
      reports_(std::move(clock)),
      OpenPictureDialog1(std::make_unique<flimbrel::OpenPictureDialog>()) {
    Form1 = this;
    flimbrel::announceAsPictures(flimbrel::FrameDisplay::staticMetaObject);
    flimbrel::announceMenuShortcutsAsKeyBindings();
    ui.setupUi(this);
    QFont font = this->font();
    font.setPixelSize(kFontPixels);
    setFont(font);
    move(kWindowPlace);
    // The layout's size is the outer frame's; a window manager's frame comes out of the client.
    new flimbrel::DecoratedSize(this, size());
    // Labels take the width of their text, as the fallback for the original font is wider.
    ui.Label1->adjustSize();
    ui.Label2->adjustSize();
    freeingTimer_ = new QTimer(this);
    connect(freeingTimer_, &QTimer::timeout, this, [this] {
        if (!freeing_.freeSlice())
            freeingTimer_->stop();
    });
    ui.ListBox1->showFrames(frames_, flimbrel::FrameRows::Shows::Paths);
    ui.ListBox2->showFrames(frames_, flimbrel::FrameRows::Shows::Names);
    ui.ListBox1->fitWholeRows();
    ui.ListBox2->fitWholeRows();
    limitScrollAreaToControls();
    // Keys a control leaves unused pass the client area by: scrolling it from the keyboard
    // would move the controls away under the focus.
    ui.ClientArea->installEventFilter(this);
    engine_ = std::make_unique<flimbrel::QtEngineShell>(*ui.Image1, [this](std::exception_ptr failure) {
        flimbrel::ErrorReport::guardTick(reports_, [&] { std::rethrow_exception(failure); });
    });
    progressRepaint_ = new flimbrel::RefreshLimiter(ui.ProgressBar1, [bar = ui.ProgressBar1] {
        bar->setUpdatesEnabled(true);  // repaints it
        return true;
    });
    connectCommands();
    addShortcuts();
    try {
        // Stopped, the tick step only counts, and the timer may count in batches.
        Timer1 = std::make_unique<flimbrel::BeatTimer>(
            std::chrono::milliseconds(1), [this] { runTick(); }, [this] { return sequencer_.Playing(); });
    } catch (const flimbrel::Exception& error) {
        // Said the way the layout reader says it: the control, the property, the cause.
        throw flimbrel::Exception(flimbrel::texts::kTimerReadError + error.message());
    }
} catch (...) {
    // No one may reach a window that was never finished.
    Form1 = nullptr;
}

flimbrel::FramePipeline& TForm1::pipeline() { return engine_->pipeline(); }

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
    // The boxes go with the base class, after the frame list their rows read.
    ui.ListBox1->setModel(nullptr);
    ui.ListBox2->setModel(nullptr);
}

void TForm1::connectCommands()
{
    const auto bind = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { runCommand(handler); });
    };
    bind(ui.Button1, &QPushButton::clicked, &TForm1::Button1Click);
    bind(ui.Button2, &QPushButton::clicked, &TForm1::Button2Click);
    bind(ui.Button3, &QPushButton::clicked, &TForm1::Button3Click);
    bind(ui.Start1, &QAction::triggered, &TForm1::Button1Click);
    bind(ui.Stop1, &QAction::triggered, &TForm1::Button2Click);
    bind(ui.LoadBMPs1, &QAction::triggered, &TForm1::LoadBMPs1Click);
    bind(ui.ResetProgram1, &QAction::triggered, &TForm1::ResetProgram1Click);
    bind(ui.Exit1, &QAction::triggered, &TForm1::Exit1Click);
    bind(ui.About1, &QAction::triggered, &TForm1::About1Click);
}

void TForm1::addShortcuts()
{
    shortcuts_ = new flimbrel::ShortcutFilter(this);
    const struct {
        QAction* action;
        QKeyCombination keys;
    } shortcuts[] = {
        {ui.ResetProgram1, QKeyCombination(Qt::Key_F1)},
        {ui.Exit1, QKeyCombination(Qt::Key_Escape)},
        {ui.LoadBMPs1, QKeyCombination(Qt::ControlModifier, Qt::Key_Z)},
        {ui.Start1, QKeyCombination(Qt::ControlModifier, Qt::Key_A)},
        {ui.Stop1, QKeyCombination(Qt::ControlModifier, Qt::Key_S)},
    };
    for (const auto& shortcut : shortcuts) {
        shortcuts_->add(shortcut.keys, shortcut.action);
        // Shown right of the caption; registering it with Qt as well would let a focused
        // control claim the key first.
        shortcut.action->setText(shortcut.action->text() + QLatin1Char('\t') +
                                 QKeySequence(shortcut.keys).toString(QKeySequence::NativeText));
    }
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier)
        ui.MainMenu1->setActiveAction(ui.File1->menuAction());
    else
        QMainWindow::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.ClientArea && event->type() == QEvent::KeyPress) {
        // Unhandled here, the key goes on to the window.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::runTick()
{
    flimbrel::ErrorReport::guardTick(reports_, [this] { Timer1Timer(); });
}

void TForm1::runCommand(void (TForm1::*handler)())
{
    reports_.userActed();
    Timer1->catchUpBeforeCommand();
    flimbrel::ErrorReport::guard([this, handler] { (this->*handler)(); });
    Timer1->followTicksSeen();
}

void TForm1::limitScrollAreaToControls()
{
    QRect needed;
    for (QWidget* control : ui.Client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != ui.Image1)
            needed |= control->geometry();
    ui.Client->setMinimumSize(needed.right() + 1, needed.bottom() + 1);
}

void TForm1::loadSelection(std::vector<std::string> chosenFiles)
{
    changeFrames([&] { return frames_.loadSelection(std::move(chosenFiles)); });
}

void TForm1::changeFrames(const std::function<flimbrel::DiscardedPaths()>& change)
{
    flimbrel::FrameRows* rows[] = {ui.ListBox1->rows(), ui.ListBox2->rows()};
    for (flimbrel::FrameRows* box : rows)
        box->beginChange();
    const auto told = qScopeGuard([&] {
        for (flimbrel::FrameRows* box : rows)
            box->endChange();
    });
    freeing_.add(change());
    if (!freeing_.empty())
        freeingTimer_->start();
}

void TForm1::Button1Click() { sequencer_.play(frames_); }

void TForm1::Button2Click()
{
    sequencer_.stop();
    pipeline().stopped();
}

void TForm1::Button3Click()
{
    // Taken before the boxes let go of their rows, and with them of the selection.
    const std::vector<flimbrel::RowRange> selected = ui.ListBox2->selectedRanges();
    changeFrames([&] { return frames_.deleteSelected(selected); });
}

void TForm1::Timer1Timer()
{
    inTickStep_ = true;
    const auto stepEnded = qScopeGuard([this] {
        inTickStep_ = false;
        pipeline().tickStepEnded();
    });
    sequencer_.tick(frames_);
}

void TForm1::LoadBMPs1Click()
{
    if (auto chosen = OpenPictureDialog1->execute(this))
        loadSelection(std::move(*chosen));
}

void TForm1::ResetProgram1Click()
{
    changeFrames([this] { return frames_.clear(); });
    sequencer_.reset();
}

void TForm1::Exit1Click()
{
    clearImage();
    close();
}

void TForm1::About1Click() { flimbrel::showAboutBox(this); }

int TForm1::speed() const { return ui.TrackBar1->value(); }

void TForm1::setSpeed(int position) { ui.TrackBar1->setValue(position); }

bool TForm1::loopChecked() const { return ui.RadioButton1->isChecked(); }

void TForm1::setProgressMax(int maximum) { ui.ProgressBar1->setMax(maximum); }

void TForm1::setProgressPosition(int position)
{
    // Playback moves the bar up to 500 times a second, and a progress bar repaints itself at
    // once on every move: its repaint waits for the screen's next refresh instead.
    ui.ProgressBar1->setUpdatesEnabled(false);
    ui.ProgressBar1->setPosition(position);
    progressRepaint_->request();
}

void TForm1::setDeleteEnabled(bool enabled) { ui.Button3->setEnabled(enabled); }

void TForm1::showFrame(const std::string& path) { pipeline().show(path); }

void TForm1::clearImage()
{
    if (inTickStep_)
        pipeline().clearUnlessReplaced();
    else
        pipeline().clear();
}
