// Plays 1080p frames in the real Windows window at a given speed for a while and tells what
// the user gets: ticks and due ticks a second, new pictures a refresh, and the longest the
// window's thread was held (how long a posted message waited to be handled, sampled every
// millisecond from another thread).
// usage: win_playback_probe [SECONDS [SPEED [FRAMES]]]   (FRAMES 0: idle, for comparison)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tools/bmp_writer/bmp_writer.h"
#include "win/Unit1.h"
#include "win/commands.h"
#include "win/message_loop.h"

namespace {

constexpr UINT kProbe = WM_APP + 40;
using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::vector<std::string> writeFrames(const std::filesystem::path& folder, int count)
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    flimbrel::bmp::BmpLayout layout;
    layout.width = 1920;
    layout.height = 1080;
    for (int index = 0; index < count; ++index) {
        const std::vector<std::uint32_t> values(1920U * 1080U,
                                                0x101010U * static_cast<std::uint32_t>(index % 16));
        const std::vector<std::uint8_t> bytes = flimbrel::bmp::writeBmp(layout, values);
        const auto path = folder / ("frame" + std::to_string(index) + ".bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        paths.push_back(path.string());
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 2;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 24;
    const auto folder =
        std::filesystem::temp_directory_path() / ("flimbrel-probe-" + std::to_string(GetCurrentProcessId()));
    const std::vector<std::string> paths = writeFrames(folder, frames);

    TForm1 window;
    flimbrel::win::MessageLoop loop;
    loop.watch(window.timer().handle(), [&] { window.timer().serve(); });
    loop.watch(window.engine().wakeHandle(), [&] { window.engine().woke(); });
    std::int64_t longestHoldNs = 0;
    std::int64_t samples = 0;
    std::vector<std::int64_t> holds;
    loop.setPreTranslate([&](MSG& message) {
        if (message.message == kProbe) {
            const std::int64_t held = nowNs() - static_cast<std::int64_t>(message.lParam);
            longestHoldNs = std::max(longestHoldNs, held);
            holds.push_back(held);
            ++samples;
            return true;
        }
        return window.preTranslate(message);
    });
    window.show(SW_SHOWNORMAL);
    window.loadSelection(paths);
    SendMessageW(window.control(flimbrel::win::kTrackBar1), TBM_SETPOS, TRUE, speed);
    SendMessageW(window.control(flimbrel::win::kRadioButton1), BM_SETCHECK, BST_CHECKED, 0);
    // Warm-up: the first pass's files come into the system's cache.
    // With no frames the window stays idle: the holds the machine itself causes.
    if (frames > 0)
        SendMessageW(window.control(flimbrel::win::kPlay), BM_CLICK, 0, 0);
    const auto warmEnd = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < warmEnd)
        loop.runOnce(5);

    const std::int64_t ticks0 = window.sequencer().TickCount();
    const std::int64_t conversions0 = window.pipeline().conversions();
    const std::int64_t paints0 = window.image().paints();
    const std::int64_t missed0 = window.timer().beatsMissed();
    longestHoldNs = 0;
    samples = 0;
    holds.clear();
    std::atomic<bool> sampling = true;
    const DWORD thread = GetCurrentThreadId();
    std::thread sampler([&] {
        while (sampling) {
            PostThreadMessageW(thread, kProbe, 0, static_cast<LPARAM>(nowNs()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (Clock::now() < end)
        loop.runOnce(5);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    sampling = false;
    sampler.join();

    const double ticks = static_cast<double>(window.sequencer().TickCount() - ticks0);
    const double refreshNs = static_cast<double>(window.engine().refreshInterval().count());
    const double refreshes = refreshNs > 0 ? elapsed * 1e9 / refreshNs : 0;
    const double pictures = static_cast<double>(window.pipeline().conversions() - conversions0);
    std::printf("speed %d, %d frames of 1920x1080, %.1f s, timer %s\n", speed, frames, elapsed,
                window.timer().highResolution() ? "high resolution" : "plain + timeBeginPeriod(1)");
    std::printf("ticks a second: %.0f (beats missed %lld)\n", ticks / elapsed,
                static_cast<long long>(window.timer().beatsMissed() - missed0));
    std::printf("due ticks a second: %.0f\n", ticks / elapsed / speed);
    const double paints = static_cast<double>(window.image().paints() - paints0);
    std::printf("new pictures a second: %.1f; paints a second: %.1f\n", pictures / elapsed, paints / elapsed);
    if (refreshes > 0)
        std::printf("refresh %.2f Hz: new pictures a refresh %.3f, paints a refresh %.3f\n", 1e9 / refreshNs,
                    pictures / refreshes, paints / refreshes);
    else
        std::printf("the display tells no refresh rate: pictures are not paced\n");
    std::sort(holds.begin(), holds.end());
    const auto over16 = holds.end() - std::upper_bound(holds.begin(), holds.end(), std::int64_t{16'000'000});
    std::printf(
        "window thread's longest hold: %.1f ms; 99th percentile %.1f ms; over 16 ms: %lld of %lld samples\n",
        static_cast<double>(longestHoldNs) / 1e6,
        holds.empty() ? 0.0 : static_cast<double>(holds[holds.size() * 99 / 100]) / 1e6,
        static_cast<long long>(over16), static_cast<long long>(samples));
    SendMessageW(window.control(flimbrel::win::kStop), BM_CLICK, 0, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
