#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/frame_list.h"
#include "core/sequencer.h"
#include "core/sliced_freeing.h"
#include "engine/report_scheduler.h"
#include "ui_Unit1.h"

class QTimer;

namespace flimbrel {
class OpenPictureDialog;
class ShortcutFilter;
class BeatTimer;
class FramePipeline;
class QtEngineShell;
class RefreshLimiter;
}  // namespace flimbrel

// The main window: its controls come from Unit1.ui; playback state lives in the sequencer.
class TForm1 : public QMainWindow, private flimbrel::PlaybackControls {
    Q_OBJECT

public:
    // `clock` is the time that paces the error reports: a test may drive it by hand.
    explicit TForm1(QWidget* parent = nullptr, flimbrel::Clock clock = flimbrel::realNow);
    ~TForm1() override;

    // Replaces the frame list with chosen files, as a confirmed open dialog does. The paths are
    // taken over, not copied: a caller with a long list moves it in.
    void loadSelection(std::vector<std::string> chosenFiles);
    // One tick step, run as the timer runs it: an error goes to the report, paced so that
    // the user always gets the first move after a report.
    void runTick();

    const flimbrel::Sequencer& sequencer() const { return sequencer_; }
    const flimbrel::FrameList& frames() const { return frames_; }
    // Paths removed from the list and not yet freed.
    const flimbrel::SlicedFreeing& freeing() const { return freeing_; }
    flimbrel::BeatTimer& timer() { return *Timer1; }
    flimbrel::FramePipeline& pipeline();

protected:
    // F10 opens the menu bar, as on other desktops: About has no shortcut of its own.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The handlers, each run by a click, a shortcut or the timer through the error report.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Timer1Timer();
    void LoadBMPs1Click();
    void ResetProgram1Click();
    void Exit1Click();
    void About1Click();

    int speed() const override;
    void setSpeed(int position) override;
    bool loopChecked() const override;
    void setProgressMax(int maximum) override;
    void setProgressPosition(int position) override;
    void setDeleteEnabled(bool enabled) override;
    void showFrame(const std::string& path) override;
    void clearImage() override;

    void connectCommands();
    // Shortcuts go through the window's own filter; the menu shows them beside the captions.
    void addShortcuts();
    // Every command runs through this: the tick count is brought up to date first; an error
    // goes to the report; then the timer follows playback.
    void runCommand(void (TForm1::*handler)());
    // Every change of the frame list goes through here: the list boxes let go of their rows
    // before it and lay them out anew after it, and what it removed is freed a slice at a time.
    void changeFrames(const std::function<flimbrel::DiscardedPaths()>& change);
    // The controls left of the image decide when scroll bars appear; the image never does.
    void limitScrollAreaToControls();

    Ui::TForm1 ui;
    flimbrel::FrameList frames_;
    flimbrel::SlicedFreeing freeing_;
    QTimer* freeingTimer_ = nullptr;  // one slice a pass of the event loop while there is work
    flimbrel::Sequencer sequencer_{*this};
    flimbrel::ReportScheduler reports_;
    std::unique_ptr<flimbrel::OpenPictureDialog> OpenPictureDialog1;
    std::unique_ptr<flimbrel::QtEngineShell> engine_;
    bool inTickStep_ = false;
    std::unique_ptr<flimbrel::BeatTimer> Timer1;
    flimbrel::ShortcutFilter* shortcuts_ = nullptr;
    flimbrel::RefreshLimiter* progressRepaint_ = nullptr;  // owned by the bar
};

// The one window of the program while it exists; null when building it failed.
extern TForm1* Form1;
