#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/frame_list.h"
#include "core/sequencer.h"
#include "core/sliced_freeing.h"
#include "engine/report_scheduler.h"
#include "win/beat_timer.h"
#include "win/dialogs/open_picture_dialog.h"
#include "win/error_report.h"
#include "win/form_scroll.h"
#include "win/frame_display.h"
#include "win/paced_progress.h"
#include "win/win_engine_shell.h"

// The main window on the Windows API: its controls are laid out by form_layout; playback
// state lives in the sequencer, the frames' reading and pacing in the engine.
class TForm1 : private flimbrel::PlaybackControls {
public:
    // Builds the window and its controls, hidden; throws flimbrel::Exception when it cannot.
    // `reportClock` paces the error reports, `beatClock` the timer's beat: a test may drive
    // them by hand, and a beat on a clock that stands still owes no ticks.
    explicit TForm1(flimbrel::Clock reportClock = flimbrel::realNow,
                    flimbrel::Clock beatClock = flimbrel::realNow);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND handle() const { return window_; }
    HWND control(unsigned short id) const { return GetDlgItem(window_, id); }
    void show(int showCommand);

    // What the message loop asks of every message before the usual dispatch: the menu's
    // shortcuts, then the Tab key. True when the message was taken.
    bool preTranslate(MSG& message);

    // Replaces the frame list with chosen files, as a confirmed open dialog does.
    void loadSelection(std::vector<std::string> chosenFiles);
    // One tick step, run as the timer runs it: an error goes to the report, paced.
    void runTick();

    const flimbrel::Sequencer& sequencer() const { return sequencer_; }
    const flimbrel::FrameList& frames() const { return frames_; }
    flimbrel::win::BeatTimer& timer() { return *Timer1; }
    flimbrel::FramePipeline& pipeline() { return engine_->pipeline(); }
    flimbrel::win::WinEngineShell& engine() { return *engine_; }
    const flimbrel::win::FrameDisplay& image() const { return *Image1; }
    const flimbrel::win::ErrorReport& report() const { return *report_; }
    const flimbrel::win::PacedProgress& progress() const { return progress_; }
    int dpi() const { return dpi_; }
    // Where the window's scroll bars stand: the controls sit that far up and left of their places.
    POINT scrolled() const { return scroller_ ? scroller_->origin() : POINT{}; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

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

    void createControls();
    // Places, sizes and fonts for the window's density, the scroll bars back at their start.
    void layOut(int dpi);
    void onCommand(unsigned short id);
    // Every command runs through this: the tick count is brought up to date first; an error
    // goes to the report; then the timer follows playback.
    void runCommand(void (TForm1::*handler)());
    // Runs a modal box or dialog: the system's loop then runs, which neither waits on the
    // beat's timer nor matches shortcuts, so a 10 ms window timer serves the beat meanwhile
    // (the beat pays the ticks owed, so the count keeps time).
    void runModal(const std::function<void()>& modal);
    void enterModal();
    void leaveModal();
    // Every change of the frame list goes through here: the list boxes take the new count,
    // and what it removed is freed a slice at a time.
    void changeFrames(const std::function<flimbrel::DiscardedPaths()>& change);
    void drawRow(const DRAWITEMSTRUCT& item);
    void moveFocus(bool backwards);

    HWND window_ = nullptr;
    HMENU MainMenu1 = nullptr;
    HACCEL shortcuts_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    int modalDepth_ = 0;
    bool inTickStep_ = false;
    flimbrel::FrameList frames_;
    flimbrel::SlicedFreeing freeing_;
    flimbrel::Sequencer sequencer_{*this};
    flimbrel::ReportScheduler reports_;
    flimbrel::win::OpenPictureDialog OpenPictureDialog1;
    std::unique_ptr<flimbrel::win::FormScroller> scroller_;
    flimbrel::win::PacedProgress progress_;
    std::unique_ptr<flimbrel::win::FrameDisplay> Image1;
    std::unique_ptr<flimbrel::win::ErrorReport> report_;
    std::unique_ptr<flimbrel::win::WinEngineShell> engine_;
    std::unique_ptr<flimbrel::win::BeatTimer> Timer1;
};

// The one window of the program while it exists; null when building it failed.
extern TForm1* Form1;
