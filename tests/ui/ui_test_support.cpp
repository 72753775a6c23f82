#include "tests/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "core/sequencer.h"
#include "engine/frame_pipeline.h"
#include "tools/bmp_writer/bmp_writer.h"
#include "ui/report/error_report.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {

WindowFixture::WindowFixture(Clock clock) : form_(std::make_unique<TForm1>(nullptr, std::move(clock)))
{
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get()))
        ADD_FAILURE() << "the main window never became visible";
}

WindowFixture::~WindowFixture() { closeErrorReport(); }

std::string WindowFixture::pathOf(const std::string& name) const
{
    return folder_.filePath(QString::fromStdString(name)).toStdString();
}

std::string WindowFixture::writeFrame(const std::string& name, int width, int height, QRgb colour) const
{
    bmp::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    const std::vector<std::uint32_t> values(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour & 0xffffffu);
    const std::vector<std::uint8_t> bytes = bmp::writeBmp(layout, values);
    return writeFile(name, std::string(bytes.begin(), bytes.end()));
}

std::string WindowFixture::writeFile(const std::string& name, const std::string& bytes) const
{
    std::string path = pathOf(name);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        ADD_FAILURE() << "cannot write " << path;
    return path;
}

namespace {

// Runs the event loop until `done`, but leaves the beat timer's wake-ups alone: the test
// steps playback itself.
bool waitWithoutTicks(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace

void WindowFixture::dueTick()
{
    runDueTick();
    settle();
}

void WindowFixture::runDueTick()
{
    tickUntilDue(form_->sequencer(), [this] { form_->runTick(); });
    if (!waitWithoutTicks([this] { return form_->pipeline().allOpened(); }))
        ADD_FAILURE() << "the due frame's file was never opened";
}

void WindowFixture::settle()
{
    if (!waitWithoutTicks([this] { return form_->pipeline().settled(); }))
        ADD_FAILURE() << "the frame never reached Image1";
}

void WindowFixture::command(const char* name)
{
    if (auto* action = control<QAction>(name))
        action->trigger();
    else if (auto* button = control<QAbstractButton>(name))
        button->click();
    else
        ADD_FAILURE() << "no command named " << name;
}

QRgb WindowFixture::pixelAtImage(QPoint point)
{
    auto* image = control<FrameDisplay>("Image1");
    const QPoint inWindow = image->mapTo(form_.get(), point);
    return form_->grab().toImage().pixel(inWindow);
}

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString closeErrorReport()
{
    QMessageBox* report = ErrorReport::current();
    if (!report)
        return {};
    QString text = report->text();
    report->close();
    delete report;
    return text;
}

}  // namespace flimbrel::test
