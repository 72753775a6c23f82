#pragma once

#include <QString>
#include <string>
#include <string_view>

class QMessageBox;
class QWidget;

namespace flimbrel {

class ReportScheduler;

// The one place where an error that leaves a handler is caught and shown to the user.
class ErrorReport {
public:
    // Runs a handler; whatever it throws is reported, nothing escapes into Qt.
    template <class Handler>
    static void guard(Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            reportCurrentError();
        }
    }

    // Runs a tick step; what it throws is shown when `pacing` lets it, together with the
    // failures gathered while it did not.
    template <class Handler>
    static void guardTick(ReportScheduler& pacing, Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            tickEnded(pacing, true);
            return;
        }
        tickEnded(pacing, false);
    }

    // Shows the exception being handled without waiting; call only inside a catch block.
    static void reportCurrentError() noexcept;
    // Shows the exception being handled and waits until the user closes the report.
    static void reportCurrentErrorAndWait() noexcept;

    // The text shown: "." appended when the message is not empty and its last character's
    // code lies above that of ".".
    static QString textFor(std::string_view message);

    // The report on screen, or null; at most one is open at a time.
    static QMessageBox* current();

private:
    static void report(bool wait) noexcept;
    // `failed`: called inside the catch block of the tick's failure.
    static void tickEnded(ReportScheduler& pacing, bool failed) noexcept;
    static void show(const QString& text, const QString& details, bool wait);
};

}  // namespace flimbrel
