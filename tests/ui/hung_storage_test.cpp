// Frames on storage that crawls or stopped answering, as the kernel has it: a FUSE mount whose
// reads the test delays or holds, so a reader thread waits inside the kernel, where no signal
// ends its wait. Skipped, in one line, where no such mount can be made.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QSlider>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/frame_pipeline.h"
#include "engine/threads/lane.h"
#include "engine/threads/thread_system.h"
#include "fuse_storage_mount.h"
#include "tests/ui/ui_test_support.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {
namespace {

constexpr QRgb kColours[] = {0xffd02020, 0xff20c040, 0xff3040e0, 0xffe0c020, 0xff808080, 0xff20d0d0};
constexpr QRgb kHungColour = 0xff000000;

class HungStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = FuseStorage::whyUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
};

// What Image1 shows while the event loop runs for `ms`, sampled every 50 ms.
std::vector<QRgb> watchImage(WindowFixture& window, int ms)
{
    auto* image = window.control<FrameDisplay>("Image1");
    std::vector<QRgb> shown;
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < ms) {
        runEventLoop(50);
        shown.push_back(image->picture().isNull() ? 0 : image->picture().pixel(0, 0));
        closeErrorReport();
    }
    return shown;
}

std::size_t changes(const std::vector<QRgb>& shown)
{
    std::size_t changed = 0;
    for (std::size_t i = 1; i < shown.size(); ++i)
        changed += shown[i] != shown[i - 1] ? 1U : 0U;
    return changed;
}

void playLooping(WindowFixture& window, const std::vector<std::string>& list, int speed)
{
    window.form().loadSelection(list);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.control<QSlider>("TrackBar1")->setValue(speed);
    window.command("Button1");
}

// Three files whose reads the storage holds, then three good ones on the same mount, looping
// at speed 2: the good frames keep changing, each held file is read once (one thread in the
// kernel for it, however often it falls due), and after Reset a list elsewhere
// plays at once.
TEST_F(HungStorage, HungFilesHoldUpOnlyThemselves)
{
    WindowFixture window;
    const std::filesystem::path source = window.pathOf("source");
    std::filesystem::create_directories(source / "hung");
    for (int i = 0; i < 3; ++i)
        window.writeFrame("source/hung/" + std::to_string(i) + ".bmp", 20, 10, kHungColour);
    for (int i = 0; i < 3; ++i)
        window.writeFrame("source/" + std::to_string(i) + ".bmp", 20, 10, kColours[i]);
    FuseStorage storage(source);
    storage.hang("hung");
    std::vector<std::string> list;
    for (const char* name : {"hung/0.bmp", "hung/1.bmp", "hung/2.bmp", "0.bmp", "1.bmp", "2.bmp"})
        list.push_back((storage.mountPoint() / name).string());
    playLooping(window, list, 2);

    const std::vector<QRgb> shown = watchImage(window, 3500);
    const std::vector<QRgb> lastSecond(shown.end() - 20, shown.end());
    EXPECT_GE(changes(lastSecond), 5U) << "the good frames stopped changing";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kHungColour), 0);
    EXPECT_EQ(storage.heldReads(), 3) << "a hung file was read again while its read was held";
    EXPECT_LE(window.form().pipeline().readerThreads(), ThreadSystem::kMostAtWork + 3 + 1);

    window.command("Button2");
    window.command("ResetProgram1");
    const std::string local = window.writeFrame("local.bmp", 30, 15, kColours[4]);
    window.form().loadSelection({local});
    window.command("Button1");
    auto* image = window.control<FrameDisplay>("Image1");
    QElapsedTimer started;
    started.start();
    while (image->picture().size() != QSize(30, 15) && started.elapsed() < 1000)
        runEventLoop(10);
    EXPECT_LT(started.elapsed(), 1000) << "a new list waited behind the hung reads";
    window.command("Button2");

    // Answered at last, the held reads end, and their threads with them.
    storage.release();
    QElapsedTimer released;
    released.start();
    // One waiting on each lane: opening known files, trying new ones, converting.
    while (window.form().pipeline().readerThreads() > 3 && released.elapsed() < 5000)
        runEventLoop(10);
    EXPECT_LE(window.form().pipeline().readerThreads(), 3);
}

// A big frame whose header reads but whose rows never come, looping with six good frames: its
// conversion holds up only itself, the good frames keep changing, and the file is never asked
// for again while its rows are stuck (the kernel would keep a second open for good).
TEST_F(HungStorage, RowsThatNeverComeHoldUpOnlyTheirFile)
{
    WindowFixture window;
    const std::filesystem::path source = window.pathOf("source");
    std::filesystem::create_directories(source / "rows");
    window.writeFrame("source/rows/big.bmp", 1920, 1080, kHungColour);
    for (int i = 0; i < 6; ++i)
        window.writeFrame("source/" + std::to_string(i) + ".bmp", 320, 240, kColours[i]);
    FuseStorage storage(source);
    storage.hangFrom("rows", 128 * 1024);
    std::vector<std::string> list = {(storage.mountPoint() / "rows/big.bmp").string()};
    for (int i = 0; i < 6; ++i)
        list.push_back((storage.mountPoint() / (std::to_string(i) + ".bmp")).string());
    playLooping(window, list, 2);

    QElapsedTimer asked;
    asked.start();
    while (storage.heldReads() == 0 && asked.elapsed() < 10'000)
        runEventLoop(10);
    ASSERT_GE(storage.heldReads(), 1) << "the big frame's rows were never asked for";
    const std::vector<QRgb> shown = watchImage(window, 4000);
    const std::vector<QRgb> lastSecond(shown.end() - 20, shown.end());
    EXPECT_GE(changes(lastSecond), 5U) << "the good frames stopped changing";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kHungColour), 0);
    EXPECT_LE(storage.heldReads(), 2) << "the stuck file was opened or read again";
    window.command("Button2");
    storage.release();
}

// Every read takes 400 ms, far slower than the beat: the screen shows the newest frame read,
// at the storage's pace, and nothing is reported.
TEST_F(HungStorage, StorageSlowerThanTheBeatStillShowsFrames)
{
    WindowFixture window;
    const std::filesystem::path source = window.pathOf("source");
    std::filesystem::create_directories(source);
    for (int i = 0; i < 6; ++i)
        window.writeFrame("source/" + std::to_string(i) + ".bmp", 20, 10, kColours[i]);
    FuseStorage storage(source);
    storage.delay(".", 400);
    std::vector<std::string> list;
    for (int i = 0; i < 6; ++i)
        list.push_back((storage.mountPoint() / (std::to_string(i) + ".bmp")).string());
    playLooping(window, list, 2);

    auto* image = window.control<FrameDisplay>("Image1");
    QElapsedTimer watching;
    watching.start();
    std::vector<qint64> changedAt;
    QRgb last = 0;
    QString report;
    while (watching.elapsed() < 4000) {
        runEventLoop(20);
        const QRgb now = image->picture().isNull() ? 0 : image->picture().pixel(0, 0);
        if (now != last)
            changedAt.push_back(watching.elapsed());
        last = now;
        if (report.isEmpty())
            report = closeErrorReport();
    }
    ASSERT_GE(changedAt.size(), 4U) << "hardly anything came on screen";
    for (std::size_t i = 1; i < changedAt.size(); ++i)
        EXPECT_LT(changedAt[i] - changedAt[i - 1], 1500) << "frame " << i;
    EXPECT_EQ(report, "");
    QElapsedTimer stopping;
    stopping.start();
    window.command("Button2");
    EXPECT_LT(stopping.elapsed(), 100);
}

}  // namespace
}  // namespace flimbrel::test
