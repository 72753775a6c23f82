#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "tests/support/hand_clock.h"
#include "win/Unit1.h"
#include "win/message_loop.h"

namespace flimbrel::test {

// A message box that came up: its caption and text, read and closed with OK as it opened.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    bool stopIcon;
    RECT frame;   // on the screen, as it opened
    RECT screen;  // the work area of the monitor it opened on
};

// The window's background, the system's button face, as 0xRRGGBB.
std::uint32_t faceRgb();

// A shown main window whose beat stands still: ticks come only from runTick(). A folder
// holds the BMP files a test writes; message boxes are read and closed as they open.
class WindowFixture {
public:
    explicit WindowFixture(Clock reportClock = realNow);
    ~WindowFixture();

    TForm1& form() { return *form_; }
    HWND control(unsigned short id) const { return form_->control(id); }

    // Writes a width × height 24-bit BMP of one colour (0xRRGGBB) and returns its full path.
    std::string writeFrame(const std::string& name, int width, int height, std::uint32_t colour) const;
    std::string writeFile(const std::string& name, const std::string& bytes) const;

    // Runs the program's message loop (without the beat) until `done` holds; false when it
    // never did within a generous limit, which only a fault reaches.
    bool runUntil(const std::function<bool()>& done);
    // Handles what is waiting now.
    void runPending();
    // Runs tick steps until a due tick has run, then the loop until its frame is settled.
    void dueTick();
    // Clicks a button as the user does.
    void click(unsigned short id);
    // A key pressed in the focused control with Shift, Ctrl and Alt as given, through the loop.
    void press(WORD key, bool shift = false, bool ctrl = false, bool alt = false);

    // The colour on screen at a point of the client area, as 0xRRGGBB.
    std::uint32_t pixelAt(POINT client);
    // A control's bounds in the window's client coordinates.
    RECT boundsOf(HWND control) const;

    // Moves the beat's clock on: the beats that passed are owed to the next serving.
    void advanceBeat(std::chrono::milliseconds by) { beatTime_ += by; }
    // Message boxes from now on stay open until `when` holds (the modal loop running meanwhile),
    // then are closed with OK; an empty `when` closes them as they open.
    void closeBoxesWhen(std::function<bool()> when);

    // Message boxes seen so far.
    const std::vector<SeenBox>& boxes() const;
    void forgetBoxes();

private:
    std::filesystem::path folder_;
    std::unique_ptr<TForm1> form_;
    win::MessageLoop loop_;
    TimePoint beatTime_ = TimePoint{} + std::chrono::hours(2);
};

}  // namespace flimbrel::test
