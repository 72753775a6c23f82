#pragma once

#include <QColor>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include "core/clock.h"
#include "tests/support/hand_clock.h"
#include "ui/Unit1.h"

namespace flimbrel::test {

// A shown main window with a folder for the BMP files a test writes.
class WindowFixture {
public:
    // `clock` paces the window's error reports.
    explicit WindowFixture(Clock clock = realNow);
    ~WindowFixture();

    TForm1& form() { return *form_; }
    template <class Control>
    Control* control(const char* name)
    {
        return form_->findChild<Control*>(QString::fromLatin1(name));
    }

    // Writes a width × height 24-bit BMP of one colour and returns its full path.
    std::string writeFrame(const std::string& name, int width, int height, QRgb colour) const;
    // Writes arbitrary bytes and returns the full path.
    std::string writeFile(const std::string& name, const std::string& bytes) const;
    std::string pathOf(const std::string& name) const;

    // Runs tick steps until one due tick has happened (playback must be running), waits until
    // its file is opened (or has failed, and the failure is reported), then lets its frame
    // reach Image1.
    void dueTick();
    // The same, without waiting for the frame to reach Image1.
    void runDueTick();
    // Runs the event loop until the frame loader has nothing left to do.
    void settle();
    // Runs a command as the user does: triggers the menu action or clicks the button.
    void command(const char* name);
    // The window's pixel at a point of Image1's coordinates, as painted now.
    QRgb pixelAtImage(QPoint point);

private:
    QTemporaryDir folder_;
    std::unique_ptr<TForm1> form_;
};

// Runs a real event loop for a while (QTest::qWait sleeps between its passes, starving ticks).
void runEventLoop(int milliseconds);

// Closes whatever error report is open and returns its text ("" when none was open).
QString closeErrorReport();

}  // namespace flimbrel::test
