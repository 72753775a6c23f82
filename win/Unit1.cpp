#include "win/Unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "core/texts.h"
#include "engine/texts.h"
#include "win/commands.h"
#include "win/form_layout.h"
#include "win/main_menu.h"
#include "win/utf16.h"

TForm1* Form1 = nullptr;

namespace {

using namespace flimbrel::win;

constexpr wchar_t kClassName[] = L"TForm1";
constexpr UINT_PTR kModalTimer = 1;  // serves the beat while a modal loop runs
constexpr UINT_PTR kFreeTimer = 2;   // frees removed paths a slice at a time
// The text of a window that could not be made, as the platform's own library says it.
constexpr const char* kNoWindow = "Error creating window handle";

void registerClassOnce()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

bool held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

TForm1::TForm1(flimbrel::Clock reportClock, flimbrel::Clock beatClock)
    : reports_(std::move(reportClock)),
      progress_(
          [this](int position) {
              SendMessageW(control(kProgressBar1), PBM_SETPOS, static_cast<WPARAM>(position), 0);
          },
          [this] { return engine_ ? engine_->refreshInterval() : std::chrono::nanoseconds{}; }, beatClock)
{
    try {
        Form1 = this;
        registerClassOnce();
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                            ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        MainMenu1 = createMainMenu();
        shortcuts_ = createShortcuts();
        const RECT& outer = kWindowBounds;
        window_ = CreateWindowExW(0, kClassName, flimbrel::win::widen(flimbrel::texts::kTitle).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, MainMenu1,
                                  GetModuleHandleW(nullptr), nullptr);
        if (!window_ || !MainMenu1 || !shortcuts_)
            throw flimbrel::Exception(kNoWindow);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm1::procedure));
        scroller_ = std::make_unique<FormScroller>(window_);
        createControls();
        const int dpi = static_cast<int>(GetDpiForWindow(window_));
        if (dpi != kLayoutDpi) {
            // The layout's outer size is for 96 pixels per inch; the place stays where it was.
            SetWindowPos(window_, nullptr, 0, 0, scaled(outer.right - outer.left, dpi),
                         scaled(outer.bottom - outer.top, dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        layOut(dpi);
        report_ = std::make_unique<ErrorReport>(
            window_, [this](const std::function<void()>& modal) { runModal(modal); });
        engine_ = std::make_unique<WinEngineShell>(window_, *Image1, [this](std::exception_ptr failure) {
            report_->guardTick(reports_, modalDepth_ > 0, [&] { std::rethrow_exception(failure); });
        });
        try {
            // Stopped, the tick step only counts, and the timer may count in batches.
            Timer1 = std::make_unique<BeatTimer>(
                std::chrono::milliseconds(1), [this] { runTick(); }, [this] { return sequencer_.Playing(); },
                std::move(beatClock));
        } catch (const flimbrel::Exception& error) {
            // Said the way the layout reader says it: the control, the property, the cause.
            throw flimbrel::Exception(flimbrel::texts::kTimerReadError + error.message());
        }
    } catch (...) {
        // No one may reach a window that was never finished.
        Form1 = nullptr;
        Timer1.reset();
        engine_.reset();
        Image1.reset();
        if (window_)
            DestroyWindow(window_);
        else if (MainMenu1)
            DestroyMenu(MainMenu1);
        if (shortcuts_)
            DestroyAcceleratorTable(shortcuts_);
        throw;
    }
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
    Timer1.reset();
    // The pipeline goes before the picture it shows.
    engine_.reset();
    Image1.reset();
    if (IsWindow(window_))
        DestroyWindow(window_);
    DestroyAcceleratorTable(shortcuts_);
    if (font_)
        DeleteObject(font_);
}

void TForm1::createControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Image1 = std::make_unique<FrameDisplay>(window_, kImage1Bounds);
    for (const ControlLayout& layout : controlLayouts()) {
        const HWND control =
            CreateWindowExW(0, layout.windowClass, layout.caption, layout.style, 0, 0, 0, 0, window_,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(layout.id)), instance, nullptr);
        if (!control)
            throw flimbrel::Exception(kNoWindow);
    }
    const HWND speed = control(kTrackBar1);
    SendMessageW(speed, TBM_SETRANGEMIN, FALSE, 2);
    SendMessageW(speed, TBM_SETRANGEMAX, FALSE, 20);
    SendMessageW(speed, TBM_SETTICFREQ, 2, 0);
    SendMessageW(speed, TBM_SETPAGESIZE, 0, 2);
    SendMessageW(speed, TBM_SETSEL, FALSE, MAKELPARAM(0, 0));
    SendMessageW(speed, TBM_SETPOS, TRUE, flimbrel::kDefaultSpeed);
    SendMessageW(control(kProgressBar1), PBM_SETRANGE32, 0, 100);
    // The name list lies on the path list, which stays beneath it and is never seen.
    SetWindowPos(control(kListBox2), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm1::layOut(int dpi)
{
    dpi_ = dpi;
    // Every control is placed afresh below, at the sheet's start.
    scroller_->forgetOrigin();
    const HFONT old = font_;
    font_ = CreateFontW(-scaled(kFontPixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        L"MS Sans Serif");
    const HDC dc = GetDC(window_);
    const HGDIOBJ before = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE controlsArea{};  // the image never counts toward it
    for (const ControlLayout& layout : controlLayouts()) {
        const HWND child = control(layout.id);
        RECT bounds = scaled(layout.bounds, dpi);
        if (layout.id == kLabel1 || layout.id == kLabel2) {
            // Labels take the width of their text, as the fallback for the original font may be wider.
            SIZE text{};
            GetTextExtentPoint32W(dc, layout.caption, lstrlenW(layout.caption), &text);
            bounds.right = std::max(bounds.right, bounds.left + text.cx);
        }
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        SetWindowPos(child, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        controlsArea = {std::max(controlsArea.cx, bounds.right), std::max(controlsArea.cy, bounds.bottom)};
        if (layout.id == kListBox1 || layout.id == kListBox2)
            SendMessageW(child, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
    }
    SelectObject(dc, before);
    ReleaseDC(window_, dc);
    Image1->moveTo({scaled(kImage1Bounds.left, dpi), scaled(kImage1Bounds.top, dpi)});
    scroller_->setContent(controlsArea, scaled(kScrollLine, dpi));
    InvalidateRect(window_, nullptr, TRUE);
    if (old)
        DeleteObject(old);
}

void TForm1::show(int showCommand)
{
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    SetFocus(control(kListBox2));
}

bool TForm1::preTranslate(MSG& message)
{
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd))
        return false;
    if (TranslateAcceleratorW(window_, shortcuts_, &message))
        return true;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !held(VK_CONTROL) && !held(VK_MENU)) {
        moveFocus(held(VK_SHIFT));
        return true;
    }
    return false;
}

void TForm1::moveFocus(bool backwards)
{
    const std::vector<unsigned short>& order = tabOrder();
    const HWND focused = GetFocus();
    const auto id =
        static_cast<unsigned short>(focused && GetParent(focused) == window_ ? GetDlgCtrlID(focused) : 0);
    auto at = std::find(order.begin(), order.end(), id);
    std::size_t index = at == order.end() ? order.size() - 1 : static_cast<std::size_t>(at - order.begin());
    for (std::size_t step = 0; step < order.size(); ++step) {
        index = (index + (backwards ? order.size() - 1 : 1)) % order.size();
        const HWND next = control(order[index]);
        if (IsWindowEnabled(next) && IsWindowVisible(next)) {
            SetFocus(next);
            // Tab brings the control into view; a click scrolls nothing, so what was clicked
            // stays under the pointer.
            scroller_->bringIntoView(next);
            return;
        }
    }
}

LRESULT CALLBACK TForm1::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_COMMAND:
            // Buttons say BN_CLICKED (0), as menu items do; shortcuts say 1.
            if (HIWORD(wParam) <= 1)
                onCommand(LOWORD(wParam));
            return 0;
        case WM_DRAWITEM:
            drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam == kModalTimer) {
                if (Timer1)
                    Timer1->serveIfSignalled();
                if (engine_)
                    engine_->wokeIfSignalled();
            } else if (wParam == kFreeTimer && !freeing_.freeSlice()) {
                KillTimer(window_, kFreeTimer);
            }
            return 0;
        case WinEngineShell::kRunTasks:
            if (engine_)
                engine_->runTasks();
            return 0;
        case ErrorReport::kShowPosted:
            if (report_)
                report_->showPosted();
            return 0;
        case WM_ENTERMENULOOP:
        case WM_ENTERSIZEMOVE:
            enterModal();
            break;
        case WM_EXITMENULOOP:
        case WM_EXITSIZEMOVE:
            leaveModal();
            break;
        case WM_SIZE:
            if (scroller_ && wParam != SIZE_MINIMIZED)
                scroller_->fit();
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The track bar tells its moves this way too; only the window's own bars scroll it.
            if (lParam != 0 || !scroller_)
                break;
            scroller_->scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // What a control under the focus left unused comes up here.
            if (scroller_)
                scroller_->wheel(message == WM_MOUSEHWHEEL, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            // Shown, hidden, minimised or restored: a frame waiting may now be seen, or not.
            if (engine_)
                engine_->pipeline().pictureSeenChanged();
            break;
        case WM_DISPLAYCHANGE:
            if (engine_)
                engine_->displayChanged();
            break;
        case WM_DPICHANGED: {
            layOut(HIWORD(wParam));
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TForm1::onCommand(unsigned short id)
{
    switch (id) {
        case kPlay:
            runCommand(&TForm1::Button1Click);
            break;
        case kStop:
            runCommand(&TForm1::Button2Click);
            break;
        case kDeleteSelected:
            runCommand(&TForm1::Button3Click);
            break;
        case kLoadBmps:
            runCommand(&TForm1::LoadBMPs1Click);
            break;
        case kResetProgram:
            runCommand(&TForm1::ResetProgram1Click);
            break;
        case kExit:
            runCommand(&TForm1::Exit1Click);
            break;
        case kAbout:
            runCommand(&TForm1::About1Click);
            break;
        default:
            break;  // the check box and the lists act by themselves
    }
}

void TForm1::runTick()
{
    report_->guardTick(reports_, modalDepth_ > 0, [this] { Timer1Timer(); });
}

void TForm1::runCommand(void (TForm1::*handler)())
{
    reports_.userActed();
    Timer1->catchUpBeforeCommand();
    report_->guard([this, handler] { (this->*handler)(); });
    // A command's move of the bar is seen at once: commands come at the user's pace.
    progress_.moveNow();
    // Exit has ended the window by now, and the timer with it.
    if (Timer1 && IsWindow(window_))
        Timer1->followTicksSeen();
}

void TForm1::runModal(const std::function<void()>& modal)
{
    enterModal();
    try {
        modal();
    } catch (...) {
        leaveModal();
        throw;
    }
    leaveModal();
}

void TForm1::enterModal()
{
    if (modalDepth_++ == 0)
        SetTimer(window_, kModalTimer, USER_TIMER_MINIMUM, nullptr);
}

void TForm1::leaveModal()
{
    if (modalDepth_ > 0 && --modalDepth_ == 0)
        KillTimer(window_, kModalTimer);
}

void TForm1::loadSelection(std::vector<std::string> chosenFiles)
{
    changeFrames([&] { return frames_.loadSelection(std::move(chosenFiles)); });
}

void TForm1::changeFrames(const std::function<flimbrel::DiscardedPaths()>& change)
{
    const auto told = [this] {
        for (const unsigned short box : {kListBox1, kListBox2}) {
            SendMessageW(control(box), LB_SETSEL, FALSE, -1);
            SendMessageW(control(box), LB_SETCOUNT, static_cast<WPARAM>(frames_.count()), 0);
            InvalidateRect(control(box), nullptr, TRUE);
        }
    };
    try {
        freeing_.add(change());
    } catch (...) {
        told();
        throw;
    }
    told();
    if (!freeing_.empty())
        SetTimer(window_, kFreeTimer, USER_TIMER_MINIMUM, nullptr);
}

void TForm1::drawRow(const DRAWITEMSTRUCT& item)
{
    if (item.itemID == static_cast<UINT>(-1) || static_cast<int>(item.itemID) >= frames_.count())
        return;
    const int row = static_cast<int>(item.itemID);
    const std::wstring text = widen(item.CtlID == kListBox1 ? frames_.pathAt(row) : frames_.nameAt(row));
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    SetBkColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutW(item.hDC, item.rcItem.left + 2, item.rcItem.top, ETO_OPAQUE | ETO_CLIPPED, &item.rcItem,
                text.c_str(), static_cast<UINT>(text.size()), nullptr);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}

void TForm1::Button1Click() { sequencer_.play(frames_); }

void TForm1::Button2Click()
{
    sequencer_.stop();
    pipeline().stopped();
}

void TForm1::Button3Click()
{
    const HWND names = control(kListBox2);
    const auto count = SendMessageW(names, LB_GETSELCOUNT, 0, 0);
    std::vector<int> selected(static_cast<std::size_t>(std::max<LRESULT>(count, 0)));
    if (!selected.empty())
        SendMessageW(names, LB_GETSELITEMS, selected.size(), reinterpret_cast<LPARAM>(selected.data()));
    changeFrames([&] { return frames_.deleteSelected(selected); });
}

void TForm1::Timer1Timer()
{
    inTickStep_ = true;
    struct StepEnd {
        TForm1& form;
        ~StepEnd()
        {
            form.inTickStep_ = false;
            form.pipeline().tickStepEnded();
            // Playing, the beat comes every millisecond to move a waiting position in its
            // slot; at the end of a pass the bar shows where it ended at once.
            if (form.sequencer_.Playing())
                form.progress_.moveIfDue();
            else
                form.progress_.moveNow();
        }
    } stepEnd{*this};
    sequencer_.tick(frames_);
}

void TForm1::LoadBMPs1Click()
{
    std::optional<std::vector<std::string>> chosen;
    runModal([&] { chosen = OpenPictureDialog1.execute(window_); });
    if (chosen)
        loadSelection(std::move(*chosen));
}

void TForm1::ResetProgram1Click()
{
    changeFrames([this] { return frames_.clear(); });
    sequencer_.reset();
}

void TForm1::Exit1Click()
{
    clearImage();
    DestroyWindow(window_);
}

void TForm1::About1Click()
{
    const std::wstring credit = widen(flimbrel::texts::kCreditText);
    const std::wstring title = widen(flimbrel::texts::kTitle);
    // No icon; its one OK answers Enter and Esc alike.
    runModal([&] { MessageBoxW(window_, credit.c_str(), title.c_str(), MB_OK); });
}

int TForm1::speed() const { return static_cast<int>(SendMessageW(control(kTrackBar1), TBM_GETPOS, 0, 0)); }

void TForm1::setSpeed(int position) { SendMessageW(control(kTrackBar1), TBM_SETPOS, TRUE, position); }

bool TForm1::loopChecked() const
{
    return SendMessageW(control(kRadioButton1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::setProgressMax(int maximum)
{
    if (maximum < 0)
        throw flimbrel::propertyOutOfRange(flimbrel::texts::kProgressBarClass);
    SendMessageW(control(kProgressBar1), PBM_SETRANGE32, 0, maximum);
}

void TForm1::setProgressPosition(int position) { progress_.set(position); }

void TForm1::setDeleteEnabled(bool enabled) { EnableWindow(control(kDeleteSelected), enabled); }

void TForm1::showFrame(const std::string& path) { pipeline().show(path); }

void TForm1::clearImage()
{
    if (inTickStep_)
        pipeline().clearUnlessReplaced();
    else
        pipeline().clear();
}
