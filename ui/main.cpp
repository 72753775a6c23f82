#include <QApplication>
#include <QSettings>

#include "ui/Unit1.h"
#include "ui/report/error_report.h"
#include "ui/texts.h"

int main(int argc, char* argv[])
{
    // The program takes no command line; Qt must not read options such as -style from it.
    // The program keeps nothing between runs, but Qt's file dialog saves its history and view
    // through QSettings: point user settings at a place that can be neither read nor written.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));

    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("flimbrel"), nullptr};
    QApplication application(qtArgc, qtArgv);
    try {
        QApplication::setApplicationName(flimbrel::texts::kTitle);
        TForm1 window;
        window.show();
        QApplication::exec();
    } catch (...) {
        Form1 = nullptr;
        flimbrel::ErrorReport::reportCurrentErrorAndWait();
    }
    return 0;
}
