#include <QApplication>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/threads/lane.h"
#include "engine/threads/thread_system.h"
#include "ui/Unit1.h"
#include "ui/report/error_report.h"
#include "ui/start_up_limits.h"
#include "ui/texts.h"
#include "ui/utf8_locale.h"
#include "ui/wayland_input_method.h"

namespace {

// What Qt says while it connects to the display, held back: without a display it would end the
// process with an abort, a few lines of its own and a hint to reinstall, where a user is better
// told in one line what is missing.
QStringList startUpMessages;

void holdBackStartUpMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message)
{
    if (type != QtFatalMsg) {
        startUpMessages << message;
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "flimbrel: cannot open display %s\n",
                 display != nullptr && *display ? display : "(none set)");
    std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The program takes no command line; Qt must not read options such as -style from it.
    // The program keeps nothing between runs; Qt itself may save through QSettings (a style's or
    // a platform theme's state): point user settings at a place that can be neither read nor written.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));

    // Qt waits for threads of its own (its display connection, its painting helpers) and hangs
    // the window when the system refuses them; the program's readers need a few more. Better
    // told in one line at once than a window that ignores its user.
    const int threadsNeeded = 4 + static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    if (!flimbrel::ThreadSystem::canStartAtOnce(threadsNeeded)) {
        std::fprintf(stderr,
                     "flimbrel: the system refuses the %d threads the program needs (too many processes "
                     "or threads for this user)\n",
                     threadsNeeded);
        return 1;
    }

    if (const auto shortfall = flimbrel::openFilesShortfall()) {
        std::fprintf(stderr, "flimbrel: %s\n", shortfall->c_str());
        return 1;
    }

    flimbrel::useUtf8CharacterType();
    flimbrel::chooseInputMethodForWayland(qVersion());
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("flimbrel"), nullptr};
    qInstallMessageHandler(holdBackStartUpMessage);
    QApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(nullptr);
    for (const QString& message : std::as_const(startUpMessages))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    try {
        QApplication::setApplicationName(flimbrel::texts::kTitle);
        TForm1 window;
        window.show();
        QApplication::exec();
    } catch (...) {
        Form1 = nullptr;
        flimbrel::ErrorReport::reportCurrentErrorAndWait();
    }
    // A read stuck in the kernel (storage that stopped answering) keeps its thread; the
    // program ends without waiting for it, and without running anything that might.
    if (flimbrel::Lane::threadsLeftBehind()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
