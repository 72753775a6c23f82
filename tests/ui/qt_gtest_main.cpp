#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/test_program_status.h"

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    // Qt's own event dispatcher honours ExcludeSocketNotifiers, which lets a test run the event
    // loop for the frame loader without the beat timer stepping playback meanwhile; the GLib
    // one does not.
    qputenv("QT_NO_GLIB", "1");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flimbrel"));
    return flimbrel::testProgramStatus(RUN_ALL_TESTS());
}
