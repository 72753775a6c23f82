#include "tests/win/window_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::test {

namespace {

std::uint32_t rgbOf(COLORREF colour)
{
    return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
           GetBValue(colour);
}

std::vector<SeenBox> seenBoxes;
HHOOK boxHook = nullptr;
std::function<bool()> closeWhen;
// A box whose awaited state never comes is closed anyway, so the test fails rather than hangs.
std::chrono::steady_clock::time_point closeAnyway;

void CALLBACK closeWhenDue(HWND box, UINT /*message*/, UINT_PTR timer, DWORD /*time*/)
{
    if (closeWhen && !closeWhen() && std::chrono::steady_clock::now() < closeAnyway)
        return;
    KillTimer(box, timer);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Sets the bool at `found` when `child` is a visible icon with a picture. A function of the
// system's calling convention: a lambda converts to it only where that is the default (64 bits).
BOOL CALLBACK noteShownIcon(HWND child, LPARAM found)
{
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (lstrcmpiW(kind, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) != 0 &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0)
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// Reads each message box as it activates and presses its OK: the test goes on as a user
// who reads the report and closes it would.
LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[32] = {};
    if (code == HCBT_ACTIVATE && GetClassNameW(box, className, 32) && std::wstring(className) == L"#32770") {
        wchar_t caption[256] = {};
        GetWindowTextW(box, caption, 256);
        std::wstring text(4096, L'\0');
        // The message box's text control is 0xFFFF; its icon, when it has one, a static of the
        // icon kind that is to be shown (the box itself shows only after activation).
        text.resize(static_cast<std::size_t>(GetDlgItemTextW(box, 0xFFFF, text.data(), 4096)));
        bool icon = false;
        EnumChildWindows(box, noteShownIcon, reinterpret_cast<LPARAM>(&icon));
        RECT frame{};
        GetWindowRect(box, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
        seenBoxes.push_back({caption, text, icon, frame, monitor.rcWork});
        if (closeWhen) {
            closeAnyway = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            SetTimer(box, 1, USER_TIMER_MINIMUM, closeWhenDue);
        } else
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

std::uint32_t faceRgb() { return rgbOf(GetSysColor(COLOR_BTNFACE)); }

WindowFixture::WindowFixture(Clock reportClock)
{
    folder_ = std::filesystem::temp_directory_path() /
              ("flimbrel-win-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    seenBoxes.clear();
    closeWhen = nullptr;
    if (!boxHook)
        boxHook = SetWindowsHookExW(WH_CBT, watchBoxes, nullptr, GetCurrentThreadId());
    form_ = std::make_unique<TForm1>(std::move(reportClock), [this] { return beatTime_; });
    loop_.watch(form_->engine().wakeHandle(), [this] { form_->engine().woke(); });
    loop_.setPreTranslate([this](MSG& message) { return form_->preTranslate(message); });
    form_->show(SW_SHOWNORMAL);
    SetForegroundWindow(form_->handle());
    runPending();
}

WindowFixture::~WindowFixture()
{
    form_.reset();
    // Exit's WM_QUIT, if any, is left for no later test's message box to meet.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string WindowFixture::writeFrame(const std::string& name, int width, int height,
                                      std::uint32_t colour) const
{
    bmp::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    const std::vector<std::uint32_t> values(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    const std::vector<std::uint8_t> bytes = bmp::writeBmp(layout, values);
    return writeFile(name, std::string(bytes.begin(), bytes.end()));
}

std::string WindowFixture::writeFile(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

bool WindowFixture::runUntil(const std::function<bool()>& done)
{
    // The limit only ends a test whose awaited state never comes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        loop_.runOnce(10);
    }
    return true;
}

void WindowFixture::runPending() { loop_.runOnce(0); }

void WindowFixture::dueTick()
{
    tickUntilDue(form_->sequencer(), [this] { form_->runTick(); });
    if (!runUntil([this] { return form_->pipeline().settled(); }))
        ADD_FAILURE() << "the due frame never settled";
    runPending();
}

void WindowFixture::click(unsigned short id)
{
    SendMessageW(control(id), BM_CLICK, 0, 0);
    runPending();
}

void WindowFixture::press(WORD key, bool shift, bool ctrl, bool alt)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND focused = GetFocus();
    if (!focused)
        focused = form_->handle();
    const UINT message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    PostMessageW(focused, message, key, alt ? (1 << 29) | 1 : 1);
    runPending();
    keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_MENU] = 0;
    SetKeyboardState(keys);
}

std::uint32_t WindowFixture::pixelAt(POINT client)
{
    // What reached the window's surface: copied out of its device context, not asked of the code.
    const HDC window = GetDC(form_->handle());
    const HDC memory = CreateCompatibleDC(window);
    const HBITMAP bitmap = CreateCompatibleBitmap(window, 1, 1);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 1, 1, window, client.x, client.y, SRCCOPY);
    const COLORREF colour = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(form_->handle(), window);
    return rgbOf(colour);
}

RECT WindowFixture::boundsOf(HWND control) const
{
    RECT bounds;
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, form_->handle(), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

void WindowFixture::closeBoxesWhen(std::function<bool()> when) { closeWhen = std::move(when); }

const std::vector<SeenBox>& WindowFixture::boxes() const { return seenBoxes; }

void WindowFixture::forgetBoxes() { seenBoxes.clear(); }

}  // namespace flimbrel::test
