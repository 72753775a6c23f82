// Plays 1080p frames in the real Windows window at a given speed for a while and tells what
// the user gets: ticks and due ticks a second, new pictures a refresh, and the longest the
// window's thread was held (how long a posted message waited to be handled, sampled every
// millisecond from another thread). As the measured seconds begin it tells where the picture
// and the progress bar show on the screen, for a counter of what reaches the X server
// (bench/win/x_side.sh). Holds over 8 ms are told with their split into work, waiting for a
// CPU and asleep, and what the thread was seen waiting in (bench/win/hold_watch.h).
// usage: win_playback_probe [SECONDS [SPEED [FRAMES [minimised]]]]   (FRAMES 0: idle; minimised:
//        frames are read but none is converted or painted, for comparison)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "bench/win/hold_watch.h"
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
        // A grey of its own for each frame, so a counter reading the screen tells new pictures.
        const auto grey = static_cast<std::uint32_t>(index * 255 / std::max(count - 1, 1));
        const std::vector<std::uint32_t> values(1920U * 1080U, 0x010101U * grey);
        const std::vector<std::uint8_t> bytes = flimbrel::bmp::writeBmp(layout, values);
        const auto path = folder / ("frame" + std::to_string(index) + ".bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        paths.push_back(path.string());
    }
    return paths;
}

// A control's painting, timed around its own window procedure: the image's, and the progress
// bar's, which Wine's bar does on each move (PBM_SETPOS) as well as on WM_PAINT.
struct TimedPaint {
    WNDPROC procedure = nullptr;
    std::int64_t totalNs = 0;
    std::int64_t longestNs = 0;
    std::int64_t count = 0;
    int depth = 0;  // Wine's bar paints inside its PBM_SETPOS: timed once
};
TimedPaint imagePaint;
TimedPaint barPaint;

LRESULT timed(TimedPaint& paint, bool painting, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!painting || paint.depth > 0)
        return CallWindowProcW(paint.procedure, window, message, wParam, lParam);
    const std::int64_t start = nowNs();
    ++paint.depth;
    const LRESULT result = CallWindowProcW(paint.procedure, window, message, wParam, lParam);
    --paint.depth;
    const std::int64_t took = nowNs() - start;
    paint.totalNs += took;
    paint.longestNs = std::max(paint.longestNs, took);
    ++paint.count;
    return result;
}

LRESULT CALLBACK timedImage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return timed(imagePaint, message == WM_PAINT, window, message, wParam, lParam);
}

LRESULT CALLBACK timedBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return timed(barPaint, message == WM_PAINT || message == PBM_SETPOS, window, message, wParam, lParam);
}

void subclass(TimedPaint& paint, HWND window, WNDPROC procedure)
{
    paint.procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Where a control shows on the screen, as X,Y,WIDTH,HEIGHT, at most `size` of it and only
// as far as the window's client area shows it: Wine's screen is the X server's root.
std::string shownArea(HWND control, SIZE size)
{
    RECT bounds;
    GetWindowRect(control, &bounds);
    bounds.right = std::min<LONG>(bounds.right, bounds.left + size.cx);
    bounds.bottom = std::min<LONG>(bounds.bottom, bounds.top + size.cy);
    RECT client;
    GetClientRect(GetParent(control), &client);
    MapWindowPoints(GetParent(control), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT shown{};
    IntersectRect(&shown, &bounds, &client);
    return std::to_string(shown.left) + "," + std::to_string(shown.top) + "," +
           std::to_string(shown.right - shown.left) + "," + std::to_string(shown.bottom - shown.top);
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int speed = argc > 2 ? std::atoi(argv[2]) : 2;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 24;
    const bool minimised = argc > 4 && std::string(argv[4]) == "minimised";
    const auto folder =
        std::filesystem::temp_directory_path() / ("flimbrel-probe-" + std::to_string(GetCurrentProcessId()));
    const std::vector<std::string> paths = writeFrames(folder, frames);

    TForm1 window;
    flimbrel::win::MessageLoop loop;
    // The longest the beat's and the engine's handlers ran: a hold much longer than both was
    // spent in messages or with the thread not running at all.
    std::int64_t longestServeNs = 0;
    std::int64_t longestWokeNs = 0;
    std::int64_t handlersNs = 0;
    const auto timed = [&handlersNs](std::int64_t& longest, const auto& handler) {
        const std::int64_t start = nowNs();
        handler();
        const std::int64_t took = nowNs() - start;
        longest = std::max(longest, took);
        handlersNs += took;
    };
    loop.watch(window.timer().handle(), [&] { timed(longestServeNs, [&] { window.timer().serve(); }); });
    loop.watch(window.engine().wakeHandle(), [&] { timed(longestWokeNs, [&] { window.engine().woke(); }); });
    std::int64_t longestHoldNs = 0;
    std::int64_t samples = 0;
    std::vector<std::int64_t> holds;
    struct Handled {
        std::int64_t totalNs = 0;
        std::int64_t longestNs = 0;
    };
    std::map<UINT, Handled> handledByMessage;
    flimbrel::bench::HoldWatch holdWatch;
    loop.setPreTranslate([&](MSG& message) {
        if (message.message == kProbe) {
            const std::int64_t held = nowNs() - static_cast<std::int64_t>(message.lParam);
            longestHoldNs = std::max(longestHoldNs, held);
            holds.push_back(held);
            holdWatch.handled(static_cast<std::int64_t>(message.wParam), held);
            ++samples;
            return true;
        }
        if (window.preTranslate(message))
            return true;
        // Dispatched here, to tell the time each kind of message takes.
        const std::int64_t start = nowNs();
        TranslateMessage(&message);
        DispatchMessageW(&message);
        Handled& handled = handledByMessage[message.message];
        const std::int64_t took = nowNs() - start;
        handled.totalNs += took;
        handled.longestNs = std::max(handled.longestNs, took);
        return true;
    });
    subclass(imagePaint, window.image().handle(), &timedImage);
    subclass(barPaint, window.control(flimbrel::win::kProgressBar1), &timedBar);
    window.show(minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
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
    longestServeNs = 0;
    longestWokeNs = 0;
    handlersNs = 0;
    imagePaint = {imagePaint.procedure};
    barPaint = {barPaint.procedure};
    handledByMessage.clear();
    samples = 0;
    const auto cpuNs = [] {
        FILETIME created, ended, kernel, user;
        GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
        const auto ns = [](const FILETIME& time) {
            return ((static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
        };
        return ns(kernel) + ns(user);
    };
    const std::int64_t cpu0 = cpuNs();
    holdWatch.begin();
    holds.clear();
    std::atomic<bool> sampling = true;
    const DWORD thread = GetCurrentThreadId();
    std::thread sampler([&] {
        for (std::int64_t sequence = 0; sampling; ++sequence) {
            const std::int64_t stamp = nowNs();
            holdWatch.posting(sequence, stamp);
            PostThreadMessageW(thread, kProbe, static_cast<WPARAM>(sequence), static_cast<LPARAM>(stamp));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Apart from the sampler, whose posts wait for Wine's server: this one only reads /proc.
    std::thread observer([&] {
        while (sampling) {
            holdWatch.observe(nowNs());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // For an X-side counter (bench/x11): the areas to watch, told as the measuring starts.
    std::printf("measuring %d s: picture=%s bar=%s\n", seconds,
                shownArea(window.image().handle(), {1920, 1080}).c_str(),
                shownArea(window.control(flimbrel::win::kProgressBar1), {1 << 16, 1 << 16}).c_str());
    std::fflush(stdout);
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (Clock::now() < end)
        loop.runOnce(5);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double busy = static_cast<double>(cpuNs() - cpu0) / 1e9 / elapsed;
    const std::string scheduled = holdWatch.shares(elapsed);
    sampling = false;
    sampler.join();
    observer.join();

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
    std::printf(
        "window thread's CPU: %.1f%%; beat and wake-ups %.1f%% of the time, longest beat served %.1f ms, "
        "longest engine wake-up %.1f ms\n",
        busy * 100, static_cast<double>(handlersNs) / 1e7 / elapsed,
        static_cast<double>(longestServeNs) / 1e6, static_cast<double>(longestWokeNs) / 1e6);
    std::printf("window thread, as Linux counts it: %s\n", scheduled.c_str());
    for (const std::string& line : holdWatch.report(5))
        std::printf("hold %s\n", line.c_str());
    for (const auto& [name, paint] : {std::pair{"the image", &imagePaint}, std::pair{"the bar", &barPaint}})
        std::printf("painting %s: %.1f a second, %.1f%% of the time, longest %.1f ms\n", name,
                    static_cast<double>(paint->count) / elapsed,
                    static_cast<double>(paint->totalNs) / 1e7 / elapsed,
                    static_cast<double>(paint->longestNs) / 1e6);
    // The messages that took the most of the window's thread, by kind (0x8000 and up: the
    // program's own, the engine's hand-back among them).
    std::vector<std::pair<UINT, Handled>> kinds(handledByMessage.begin(), handledByMessage.end());
    std::sort(kinds.begin(), kinds.end(),
              [](const auto& one, const auto& other) { return one.second.totalNs > other.second.totalNs; });
    for (std::size_t index = 0; index < std::min<std::size_t>(kinds.size(), 3); ++index)
        std::printf("message 0x%04x: %.1f%% of the time, longest %.1f ms\n", kinds[index].first,
                    static_cast<double>(kinds[index].second.totalNs) / 1e7 / elapsed,
                    static_cast<double>(kinds[index].second.longestNs) / 1e6);
    SendMessageW(window.control(flimbrel::win::kStop), BM_CLICK, 0, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
