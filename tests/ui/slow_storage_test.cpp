// Frames on slow storage (a network share, a sleeping disk, a mount that stopped answering):
// the window's thread never waits for it, and what is shown or reported still comes in order.
// Runs with the slow-storage library preloaded; each test says how slow the folder is.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/frame_pipeline.h"
#include "engine/threads/lane.h"
#include "engine/threads/thread_system.h"
#include "tests/ui/ui_test_support.h"
#include "ui/report/error_report.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {
namespace {

constexpr QRgb kColours[] = {0xffd02020, 0xff20c040, 0xff3040e0, 0xffe0c020};

// The fixture's folder, or a folder in it, made slow: each open and read there takes `word`
// milliseconds, or hangs while the word is "hang".
class SlowFolder {
public:
    explicit SlowFolder(const WindowFixture& window, const std::string& subfolder = "")
        : control_(controlFolder_.filePath("control"))
    {
        const std::string folder = window.pathOf(subfolder);
        ::setenv("FLIMBREL_SLOW_FOLDER", folder.c_str(), 1);
        ::setenv("FLIMBREL_SLOW_CONTROL", control_.toLocal8Bit().constData(), 1);
    }
    ~SlowFolder()
    {
        set("0");
        ::unsetenv("FLIMBREL_SLOW_FOLDER");
    }
    void set(const char* word) const
    {
        QFile file(control_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(word) < 0)
            ADD_FAILURE() << "cannot write the slow storage's control file";
    }

private:
    QTemporaryDir controlFolder_;
    QString control_;
};

bool preloaded()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string(preload).find("slow_storage") != std::string::npos;
}

// How long one tick step takes, the due one included.
qint64 msToRunADueTick(TForm1& form)
{
    QElapsedTimer took;
    took.start();
    tickUntilDue(form.sequencer(), [&] { form.runTick(); });
    return took.elapsed();
}

class SlowStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!preloaded())
            GTEST_SKIP() << "needs the slow-storage library preloaded (LD_PRELOAD)";
    }
};

// Every open and read takes 30 ms: each frame and each failure still comes, in playback's
// order, on its own due tick once the reader has read ahead.
TEST_F(SlowStorage, EveryFrameAndEveryFailureStillComesInOrder)
{
    HandClock time;  // a second passes after each report: the user has had the first move
    WindowFixture window(time.clock());
    const std::string a = window.writeFrame("a.bmp", 20, 10, kColours[0]);
    const std::string b = window.writeFrame("b.bmp", 20, 10, kColours[1]);
    const std::string broken = window.writeFile("broken.bmp", "XX this is no bitmap");
    const std::string c = window.writeFrame("c.bmp", 20, 10, kColours[2]);
    SlowFolder slow(window);
    slow.set("30");
    window.form().loadSelection({a, b, broken, c, window.pathOf("gone.bmp")});
    window.command("Button1");

    window.dueTick();
    EXPECT_EQ(window.pixelAtImage({5, 5}), kColours[1]);
    window.dueTick();
    EXPECT_EQ(closeErrorReport(), "Bitmap image is not valid.");
    window.form().runTick();  // the tick after the report closed (a due tick was the last one)
    time.advance(std::chrono::seconds(1));
    EXPECT_EQ(window.pixelAtImage({5, 5}), kColours[1]) << "the previous frame stays";
    window.dueTick();
    EXPECT_EQ(window.pixelAtImage({5, 5}), kColours[2]);
    window.dueTick();
    EXPECT_EQ(closeErrorReport().toStdString(), "Cannot open file " + window.pathOf("gone.bmp") + ".");
    window.dueTick();
    EXPECT_EQ(window.pixelAtImage({5, 5}), kColours[0]);
    EXPECT_FALSE(window.form().sequencer().Playing());
}

// Every open and read takes 150 ms: a due tick does not wait, and the frames come when they are
// read, never an older one after a newer: b, whose file answered before, waits for its own
// close, so c, read meanwhile, may overtake it, and then b is skipped.
TEST_F(SlowStorage, ADueTickNeverWaitsAndLateFramesComeInOrder)
{
    WindowFixture window;
    const std::string a = window.writeFrame("a.bmp", 20, 10, kColours[0]);
    const std::string b = window.writeFrame("b.bmp", 20, 10, kColours[1]);
    const std::string c = window.writeFrame("c.bmp", 20, 10, kColours[2]);
    SlowFolder slow(window);
    slow.set("150");
    TForm1& form = window.form();
    form.loadSelection({a, b, c});
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");

    EXPECT_LT(msToRunADueTick(form), 100) << "the due tick of b waited for the disk";
    window.settle();  // b arrives when read
    EXPECT_EQ(window.pixelAtImage({5, 5}), kColours[1]);

    // From a clear screen again: b falls due, then c while b is still being read.
    window.command("ResetProgram1");
    form.loadSelection({a, b, c});
    window.command("Button1");
    const std::int64_t conversions = form.pipeline().conversions();
    EXPECT_LT(msToRunADueTick(form), 100);
    EXPECT_LT(msToRunADueTick(form), 100);
    std::vector<QRgb> shown;
    auto* image = window.control<FrameDisplay>("Image1");
    QElapsedTimer waited;
    waited.start();
    while ((!form.pipeline().settled() || shown.empty()) && waited.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);  // no more due ticks
        if (!image->picture().isNull() && (shown.empty() || shown.back() != image->picture().pixel(0, 0)))
            shown.push_back(image->picture().pixel(0, 0));
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), kColours[2]) << "the newest frame due is not the one left on screen";
    EXPECT_TRUE(shown.size() == 1 || shown == (std::vector<QRgb>{kColours[1], kColours[2]}))
        << "frames out of their order";
    EXPECT_EQ(form.pipeline().conversions() - conversions, static_cast<std::int64_t>(shown.size()));
    EXPECT_EQ(closeErrorReport(), "");
}

// Storage that stops answering: playback, commands and closing the window go on regardless;
// the reads stuck in the kernel are left to their threads.
TEST_F(SlowStorage, StorageThatHangsNeverHoldsTheWindow)
{
    std::optional<WindowFixture> window(std::in_place);
    const std::string a = window->writeFrame("a.bmp", 20, 10, kColours[0]);
    const std::string b = window->writeFrame("b.bmp", 20, 10, kColours[1]);
    {
        const SlowFolder slow(*window);
        slow.set("hang");
        TForm1& form = window->form();
        form.loadSelection({a, b});
        window->control<QCheckBox>("RadioButton1")->setChecked(true);
        window->command("Button1");
        for (int due = 0; due < 5; ++due)
            EXPECT_LT(msToRunADueTick(form), 100) << "due tick " << due;
        QThread::msleep(100);  // the reader has reached the storage and hangs there
        window->command("Button2");
        EXPECT_FALSE(form.sequencer().Playing());
        window->command("ResetProgram1");
        EXPECT_EQ(form.frames().count(), 0);
        QElapsedTimer closing;
        closing.start();
        window.reset();
        EXPECT_LT(closing.elapsed(), 1000) << "closing waited for the stuck reads";
        EXPECT_TRUE(Lane::threadsLeftBehind());
    }
    // Released, the stuck reads end, and their threads with them.
    QElapsedTimer released;
    released.start();
    while (Lane::threadsLeftBehind() && released.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_FALSE(Lane::threadsLeftBehind());
}

// Files whose storage stopped answering, then good ones, looping fast for 6 s: the good frames
// keep coming, each hung file holds one thread and is reported once its storage has given no
// answer for 5 s, and after Reset a new list plays at once.
TEST_F(SlowStorage, HungFilesHoldUpOnlyThemselves)
{
    WindowFixture window;
    ASSERT_TRUE(QDir(QString::fromStdString(window.pathOf(""))).mkdir(QStringLiteral("hung")));
    std::vector<std::string> list;
    for (const char* name : {"hung/1.bmp", "hung/2.bmp", "hung/3.bmp"})
        list.push_back(window.writeFrame(name, 20, 10, kColours[3]));
    for (int good = 0; good < 3; ++good)
        list.push_back(window.writeFrame("good" + std::to_string(good) + ".bmp", 20, 10, kColours[good]));
    const SlowFolder slow(window, "hung/");
    slow.set("hang");
    TForm1& form = window.form();
    form.loadSelection(list);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.control<QSlider>("TrackBar1")->setValue(2);
    window.command("Button1");

    auto* image = window.control<FrameDisplay>("Image1");
    std::vector<QRgb> shown;
    int mostThreads = 0;
    QString report;
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < 6000) {
        runEventLoop(100);
        mostThreads = std::max(mostThreads, form.pipeline().readerThreads());
        if (!image->picture().isNull())
            shown.push_back(image->picture().pixel(0, 0));
        if (report.isEmpty())
            report = closeErrorReport();
        closeErrorReport();
    }
    const std::vector<QRgb> lastSecond(shown.end() - std::min<std::ptrdiff_t>(10, std::ssize(shown)),
                                       shown.end());
    EXPECT_GE(std::set<QRgb>(lastSecond.begin(), lastSecond.end()).size(), 2U)
        << "the good frames stopped changing";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kColours[3]), 0);
    // One thread per hung file, the one serving the queue, the one converting, and at most
    // the few the queue took on while the hung reads were not yet taken as stuck.
    EXPECT_LE(mostThreads, ThreadSystem::kMostAtWork + 3 + 1);
    // Told as a file that does not answer, never as one that cannot be opened.
    EXPECT_TRUE(report.startsWith(QString::fromStdString("File " + window.pathOf("hung/"))) &&
                report.endsWith(QStringLiteral(" does not answer.")))
        << report.toStdString();

    window.command("Button2");
    window.command("ResetProgram1");
    const std::string fresh = window.writeFrame("fresh.bmp", 30, 15, kColours[2]);
    form.loadSelection({fresh});
    window.command("Button1");
    QElapsedTimer started;
    started.start();
    while (image->picture().size() != QSize(30, 15) && started.elapsed() < 1000)
        runEventLoop(10);
    EXPECT_EQ(image->picture().size(), QSize(30, 15)) << "a new list waited behind the hung reads";
    window.command("Button2");
    closeErrorReport();
}

}  // namespace
}  // namespace flimbrel::test
