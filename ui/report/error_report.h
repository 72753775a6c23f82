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

    // Runs a tick step; what it throws is shown only when `pacing` lets it. A failure kept
    // for later is shown by a later tick step.
    template <class Handler>
    static void guardTick(ReportScheduler& pacing, Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            reportCurrentTickError(pacing);
            return;
        }
        showKeptTickError(pacing);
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
    static void reportCurrentTickError(ReportScheduler& pacing) noexcept;
    static void showKeptTickError(ReportScheduler& pacing) noexcept;
    static void show(const QString& text, bool wait);
};

}  // namespace flimbrel
