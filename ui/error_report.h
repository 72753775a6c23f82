#pragma once

#include <QString>
#include <string_view>

class QMessageBox;
class QWidget;

namespace flimbrel {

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
};

}  // namespace flimbrel
