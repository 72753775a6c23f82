// The error report: its text, its kind of box, and that reports never pile up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <new>
#include <stdexcept>

#include "core/texts.h"
#include "tests/ui/ui_test_support.h"
#include "ui/report/error_report.h"

namespace flimbrel::test {
namespace {

int reportsOnScreen()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            ++count;
    return count;
}

struct PeriodCase {
    const char* message;
    const char* shown;
};

const PeriodCase kPeriodCases[] = {
    {"", ""},
    {"Bitmap image is not valid", "Bitmap image is not valid."},
    {"List index out of bounds (7)", "List index out of bounds (7)"},  // ')' lies below '.'
    {"Already ends.", "Already ends."},
    {"slash/", "slash/."},  // '/' is the first code above '.'
    {"dash-", "dash-"},
    {"trailing space ", "trailing space "},
    {"digit 9", "digit 9."},
    {"caf\xc3\xa9", "caf\xc3\xa9."},  // a byte above 0x7f counts as above '.'
};

TEST(ErrorReport, PeriodIsAddedOnlyAfterACharacterAboveTheDot)
{
    for (const PeriodCase& c : kPeriodCases)
        EXPECT_EQ(ErrorReport::textFor(c.message), QString::fromUtf8(c.shown)) << '"' << c.message << '"';
}

struct ThrowCase {
    const char* what;
    void (*raise)();
    bool reported;
    const char* shown;
};

const ThrowCase kThrowCases[] = {
    {"program error", [] { throw Exception("Cannot open file /x/y.bmp"); }, true,
     "Cannot open file /x/y.bmp."},
    {"range error", [] { throw propertyOutOfRange("TProgressBar"); }, true,
     "TProgressBar property out of range."},
    {"silent abort", [] { throw EAbort(); }, false, ""},
    // Errors not of the program's own kind show an empty text, never their C++ text.
    {"standard exception", [] { throw std::runtime_error("disk on fire"); }, true, ""},
    {"out of memory", [] { throw std::bad_alloc(); }, true, ""},
    {"non-standard exception", [] { throw 42; }, true, ""},
};

TEST(ErrorReport, EachKindOfErrorIsShownOrDroppedAsItShouldBe)
{
    for (const ThrowCase& c : kThrowCases) {
        ErrorReport::guard(c.raise);
        QMessageBox* report = ErrorReport::current();
        EXPECT_EQ(report != nullptr, c.reported) << c.what;
        if (!report)
            continue;
        EXPECT_EQ(report->text(), QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(report->windowTitle(), "Flimbrel") << c.what;
        EXPECT_EQ(report->icon(), QMessageBox::Critical) << c.what;
        EXPECT_EQ(report->standardButtons(), QMessageBox::Ok) << c.what;
        EXPECT_EQ(report->windowModality(), Qt::ApplicationModal) << c.what;
        closeErrorReport();
    }
}

TEST(ErrorReport, ASecondErrorWhileOneIsOpenIsNotShown)
{
    ErrorReport::guard([] { throw Exception("first"); });
    ErrorReport::guard([] { throw Exception("second"); });
    EXPECT_EQ(reportsOnScreen(), 1);
    EXPECT_EQ(closeErrorReport(), "first.");
    ErrorReport::guard([] { throw Exception("third"); });
    EXPECT_EQ(closeErrorReport(), "third.");
}

TEST(ErrorReport, SliderDragIsCancelledBeforeTheReport)
{
    WindowFixture window;
    auto* slider = window.control<QSlider>("TrackBar1");
    slider->setSliderDown(true);
    ErrorReport::guard([] { throw Exception("during a drag"); });
    EXPECT_FALSE(slider->isSliderDown());
    // The silent kind cancels the drag too, though it shows nothing.
    closeErrorReport();
    slider->setSliderDown(true);
    ErrorReport::guard([] { throw EAbort(); });
    EXPECT_FALSE(slider->isSliderDown());
}

TEST(ErrorReport, StormOfFailingDueTicksLeavesExactlyOneReportWhileTicksGoOn)
{
    WindowFixture window;
    const std::string broken = window.writeFile("broken.bmp", "XX not a bitmap at all");
    window.form().loadSelection({broken, broken, broken});
    window.control<QSlider>("TrackBar1")->setValue(2);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");
    const std::int64_t ticksBefore = window.form().sequencer().TickCount();
    runEventLoop(300);  // the real timer: about 75 failing due ticks
    EXPECT_GT(window.form().sequencer().TickCount() - ticksBefore, 150);
    EXPECT_EQ(reportsOnScreen(), 1);
    EXPECT_EQ(closeErrorReport(), "Bitmap image is not valid.");
}

// Loop on, every frame failing with a text of its own, speed 2: after a report closes the
// user's command comes first, and a failure not yet seen is shown once the pause is over.
TEST(ErrorReport, AfterAReportClosesTheUserGetsTheFirstMove)
{
    using std::chrono::milliseconds;
    HandClock time;
    WindowFixture window(time.clock());
    window.form().loadSelection({window.pathOf("a.bmp"), window.pathOf("b.bmp"), window.pathOf("c.bmp")});
    window.control<QSlider>("TrackBar1")->setValue(2);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");
    window.dueTick();
    EXPECT_EQ(reportsOnScreen(), 1);
    const QString first = closeErrorReport();
    EXPECT_TRUE(first.startsWith("Cannot open file ")) << first.toStdString();
    window.dueTick();  // the next due tick sees the report gone

    time.advance(milliseconds(400));  // well past a person's quarter second
    for (int due = 0; due < 6; ++due)
        window.dueTick();
    EXPECT_EQ(reportsOnScreen(), 0) << "a report came back before the user could act";
    time.advance(milliseconds(600));
    window.dueTick();
    const QString second = closeErrorReport();
    EXPECT_TRUE(second.startsWith("Cannot open file ")) << second.toStdString();
    EXPECT_NE(second, first) << "a failure already seen is not shown again";

    time.advance(milliseconds(250));
    window.command("Stop1");
    EXPECT_FALSE(window.form().sequencer().Playing());
}

// Loop on, every frame failing: the failures met while a report is up or the user has the
// first move come in one report, in the order they failed, each frame named; after it
// nothing more is shown until the user acts.
TEST(ErrorReport, AFloodOfFailingFramesCostsTheUserOneMoreOk)
{
    using std::chrono::milliseconds;
    HandClock time;
    WindowFixture window(time.clock());
    const std::string broken = "XX not a bitmap";
    const std::vector<std::string> frames = {window.pathOf("gone0.bmp"), window.writeFile("bad1.bmp", broken),
                                             window.pathOf("gone2.bmp"), window.writeFile("bad3.bmp", broken),
                                             window.pathOf("gone4.bmp")};
    window.form().loadSelection(frames);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");
    window.dueTick();  // frame 1 fails first, alone
    EXPECT_EQ(closeErrorReport(), "Bitmap image is not valid.");
    for (int due = 0; due < 10; ++due)  // two passes while the user has the first move
        window.dueTick();
    EXPECT_EQ(reportsOnScreen(), 0);
    time.advance(milliseconds(1000));
    window.dueTick();

    QMessageBox* report = ErrorReport::current();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->text(), QString::fromStdString("Cannot open file " + frames[2] +
                                                     ".\n\n3 more frames could not be shown."));
    const QStringList listed = report->detailedText().split('\n');
    const QStringList expected = {QString::fromStdString(frames[3]) + ": Bitmap image is not valid.",
                                  QString::fromStdString("Cannot open file " + frames[4] + "."),
                                  QString::fromStdString("Cannot open file " + frames[0] + ".")};
    EXPECT_EQ(listed, expected);
    closeErrorReport();
    window.dueTick();
    time.advance(milliseconds(1000));
    for (int due = 0; due < 10; ++due)
        window.dueTick();
    EXPECT_EQ(reportsOnScreen(), 0) << "every failure was seen; until the user acts none comes back";
}

TEST(ErrorReport, LongPathIsElidedInTheMiddleKeepingTheFileNameAndThePeriod)
{
    WindowFixture window;
    const std::string path = "/" + std::string(4000, 'd') + "/the frame.bmp";
    ErrorReport::guard([&] { throw Exception("Cannot open file " + path); });
    QMessageBox* report = ErrorReport::current();
    ASSERT_NE(report, nullptr);
    const QString text = report->text();
    EXPECT_TRUE(text.startsWith("Cannot open file /ddd")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("/the frame.bmp.")) << text.toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    const QRect screen = report->screen()->availableGeometry();
    EXPECT_LE(report->sizeHint().width(), screen.width());
    closeErrorReport();
}

TEST(ErrorReport, PlayOnAnEmptyListReportsTheRangeErrorAndDoesNotStart)
{
    WindowFixture window;
    window.command("Button1");
    EXPECT_EQ(closeErrorReport(), "TProgressBar property out of range.");
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_TRUE(window.control<QWidget>("Button3")->isEnabled());
}

// Without a timer the window cannot be built; start-up reports it the way the layout reader did.
TEST(ErrorReport, WindowWithoutATimerFailsWithTheLayoutReadersText)
{
    {
        TForm1 warmUp;
    }  // fonts and styles are loaded before the descriptors run out
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{256, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);

    std::string message;
    try {
        TForm1 window;
    } catch (const Exception& error) {
        message = error.message();
    }
    for (int fd : filler)
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(message, "Error reading Timer1.OnTimer: Not enough timers available");
    EXPECT_EQ(Form1, nullptr);
}

// While the open dialog, or any other modal window, is up, failing frames bring no report over
// it: they are gathered, and told in one report once it has closed and the user had the
// first move.
TEST(ErrorReport, FailuresWhileAModalWindowIsUpAreToldOnceItCloses)
{
    using std::chrono::milliseconds;
    HandClock time;
    WindowFixture window(time.clock());
    const std::vector<std::string> frames = {window.pathOf("gone0.bmp"), window.pathOf("gone1.bmp")};
    window.form().loadSelection(frames);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");
    QDialog dialog(&window.form());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    for (int due = 0; due < 6; ++due) {
        window.dueTick();
        time.advance(milliseconds(500));
    }
    EXPECT_EQ(reportsOnScreen(), 0) << "a report came up over the modal window";
    dialog.close();
    window.dueTick();
    time.advance(milliseconds(1000));
    window.dueTick();
    QMessageBox* report = ErrorReport::current();
    ASSERT_NE(report, nullptr) << "the failures were never told";
    EXPECT_EQ(report->text(), QString::fromStdString("Cannot open file " + frames[1] +
                                                     ".\n\n1 more frame could not be shown."));
    closeErrorReport();
    EXPECT_EQ(reportsOnScreen(), 0);
}

}  // namespace
}  // namespace flimbrel::test
