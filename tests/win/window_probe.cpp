// flimbrel-window-probe: what the desktop's windows show, as text, for the scripts that drive
// the real program under Wine (tests/win/program_smoke_test.sh). For every visible top-level
// window: its title and its client area on the screen, then each visible control's class, text,
// enabled state and place on the screen, and a list box's rows. A script reads what a person
// reads on the screen: a message box's text, the preview pane's labels, how many names the list
// holds.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// The text of a window of any process: WM_GETTEXT is carried across processes by the system.
std::string textOf(HWND window)
{
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return utf8(text);
}

std::string classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

// A list box's rows: their count, and their texts where the list box keeps them (LB_GETTEXT is
// carried across processes). A list that draws its rows itself from the program's own data
// (LBS_NODATA, as the program's name list does) has only the count to give.
void printRows(HWND list)
{
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    std::printf("    rows %ld\n", static_cast<long>(count));
    if ((GetWindowLongW(list, GWL_STYLE) & LBS_HASSTRINGS) == 0)
        return;
    for (LRESULT row = 0; row < count; ++row) {
        const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        if (length < 0)
            continue;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        std::printf("    row \"%s\"\n", utf8(text).c_str());
    }
}

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    if (!IsWindowVisible(control))
        return TRUE;
    const std::string kind = classOf(control);
    RECT place{};
    GetWindowRect(control, &place);
    std::printf("  control %s \"%s\" %s at %ld %ld %ld %ld\n", kind.c_str(), textOf(control).c_str(),
                IsWindowEnabled(control) ? "enabled" : "disabled", place.left, place.top,
                place.right - place.left, place.bottom - place.top);
    if (kind == "ListBox")
        printRows(control);
    return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM)
{
    if (!IsWindowVisible(window))
        return TRUE;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("window \"%s\" client %ld %ld %ld %ld\n", textOf(window).c_str(), origin.x, origin.y,
                client.right, client.bottom);
    EnumChildWindows(window, printControl, 0);
    return TRUE;
}

}  // namespace

int main()
{
    EnumWindows(printWindow, 0);
    return 0;
}
