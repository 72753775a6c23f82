#include "win/dialogs/dialog_session.h"

#include <cderr.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "engine/texts.h"
#include "error/exception.h"
#include "win/dialogs/chosen_paths.h"
#include "win/dialogs/dialog_ids.h"
#include "win/dialogs/placement.h"
#include "win/dialogs/preview_loader.h"
#include "win/dialogs/preview_pane.h"
#include "win/utf16.h"

namespace flimbrel::win {

namespace {

constexpr UINT kPreviewReady = WM_APP + 1;
constexpr UINT_PTR kSubclassId = 1;
// The largest picture kept for the pane and the Preview window; the pane shrinks it further.
constexpr int kLargestPreview = 1024;

// A text the dialog gives through one of its CDM_ messages, asked for at its full size.
std::wstring dialogText(HWND dialog, UINT message)
{
    const LRESULT size = ::SendMessageW(dialog, message, 0, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(size) + 1, L'\0');
    if (::SendMessageW(dialog, message, static_cast<WPARAM>(text.size()),
                       reinterpret_cast<LPARAM>(text.data())) <= 0) {
        return {};
    }
    text.resize(std::wcslen(text.c_str()));
    return text;
}

// The label of the item with the focus in the dialog's file list (the shell view's list view),
// "" when there is none: the file the user clicked last.
std::wstring focusedInList(HWND dialog)
{
    const HWND view = ::FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr);
    const HWND list = view != nullptr ? ::FindWindowExW(view, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
    if (list == nullptr) {
        return {};
    }
    const LRESULT item = ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
    if (item < 0) {
        return {};
    }
    wchar_t label[MAX_PATH] = {};
    LVITEMW text = {};
    text.pszText = label;
    text.cchTextMax = MAX_PATH;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&text));
    return label;
}

std::wstring bitmapFilter()
{
    std::wstring filter = widen(texts::kBitmapFilter);
    filter += L'\0';
    filter += L"*.bmp";
    filter += L'\0';
    return filter;  // c_str() adds the NUL that ends the list
}

Exception dialogFailed(DWORD error)
{
    char text[64];
    std::snprintf(text, sizeof(text), "The open dialog failed (error 0x%04lx)",
                  static_cast<unsigned long>(error));
    return Exception(text);
}

DialogSession* sessionOf(HWND page)
{
    return reinterpret_cast<DialogSession*>(::GetWindowLongPtrW(page, DWLP_USER));
}

}  // namespace

DialogSession::DialogSession(const std::wstring& initialName, DWORD firstSize, bool grows)
    : grows_(grows), filter_(bitmapFilter())
{
    std::vector<wchar_t>& buffer =
        buffers_.emplace_back(std::max<std::size_t>(firstSize, initialName.size() + 2), L'\0');
    std::copy(initialName.begin(), initialName.end(), buffer.begin());
}

DialogSession::~DialogSession() = default;

void DialogSession::attach(OPENFILENAMEW& dialog, HWND owner, HWND activeWindow,
                           const std::wstring& initialFolder)
{
    ours_ = &dialog;
    active_ = activeWindow;
    initialFolder_ = initialFolder;
    dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.hInstance = ::GetModuleHandleW(nullptr);
    dialog.lpstrFilter = filter_.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffers_.back().data();
    dialog.nMaxFile = static_cast<DWORD>(buffers_.back().size());
    dialog.lpstrInitialDir = initialFolder_.empty() ? nullptr : initialFolder_.c_str();
    // No title (the system's own), no default extension, and names need not exist.
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                   OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    dialog.lpTemplateName = MAKEINTRESOURCEW(IDD_OPEN_PICTURE);
    dialog.lpfnHook = &DialogSession::hook;
    dialog.lCustData = reinterpret_cast<LPARAM>(this);
}

std::optional<DialogSession::Chosen> DialogSession::chosen(BOOL opened, DWORD error) const
{
    Chosen chosen;
    if (opened) {
        chosen.paths = chosenPaths(answer());
        chosen.folder = answerFolder(answer());
    } else if (error == 0) {
        return std::nullopt;  // cancelled
    } else if (error == FNERR_BUFFERTOOSMALL) {
        // The buffer grows with the selection, so this is a selection that came with no notice:
        // what the dialog last showed is the answer.
        chosen.paths = joinedToFolder(folder_, namesInNameBox(typedNames_));
        chosen.folder = folder_;
        if (chosen.paths.empty()) {
            throw dialogFailed(error);
        }
    } else {
        throw dialogFailed(error);
    }
    if (chosen.paths.empty()) {
        return std::nullopt;
    }
    return chosen;
}

std::wstring_view DialogSession::answer() const
{
    const wchar_t* start = ours_ != nullptr ? ours_->lpstrFile : buffers_.back().data();
    const std::size_t size = ours_ != nullptr ? ours_->nMaxFile : buffers_.back().size();
    return {start, size};
}

UINT_PTR CALLBACK DialogSession::hook(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* session =
            reinterpret_cast<DialogSession*>(reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData);
        ::SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(session));
        session->started(page);
        return TRUE;
    }
    DialogSession* session = sessionOf(page);
    if (session == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_NOTIFY:
            session->notified(*reinterpret_cast<const OFNOTIFYW*>(lParam));
            return FALSE;
        case WM_SIZE:
            if (session->pane_) {
                session->pane_->layOut();
            }
            return FALSE;
        case WM_DRAWITEM:
            return session->pane_ && session->pane_->draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_PREVIEW_BUTTON && HIWORD(wParam) == BN_CLICKED && session->pane_) {
                session->pane_->openWindow();
                return TRUE;
            }
            return FALSE;
        case kPreviewReady:
            if (std::optional<PreviewPicture> picture = session->loader_->take(wParam);
                picture && session->pane_) {
                session->pane_->show(std::move(*picture));
            }
            return TRUE;
        case WM_DESTROY:
            session->ended();
            return FALSE;
        default:
            return FALSE;
    }
}

LRESULT CALLBACK DialogSession::dialogSubclass(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR, DWORD_PTR session)
{
    // Open pressed (or Enter): the names typed in the box need not have come with a notice, so
    // the buffer is grown to them before the dialog writes its answer.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        reinterpret_cast<DialogSession*>(session)->readSelection();
    }
    return ::DefSubclassProc(dialog, message, wParam, lParam);
}

void DialogSession::started(HWND page)
{
    page_ = page;
    pane_ = std::make_unique<PreviewPane>(page);
    loader_ = std::make_unique<PreviewLoader>(page, kPreviewReady);
    ::SetWindowSubclass(::GetParent(page), &DialogSession::dialogSubclass, kSubclassId,
                        reinterpret_cast<DWORD_PTR>(this));
}

void DialogSession::ended()
{
    ::RemoveWindowSubclass(::GetParent(page_), &DialogSession::dialogSubclass, kSubclassId);
    loader_.reset();
    pane_.reset();
}

void DialogSession::notified(const OFNOTIFYW& notice)
{
    if (notice.lpOFN != nullptr) {
        dialogs_ = notice.lpOFN;
    }
    switch (notice.hdr.code) {
        case CDN_INITDONE:
            place();
            pane_->layOut();
            break;
        case CDN_SELCHANGE:
            readSelection();
            previewSelection();
            break;
        case CDN_FOLDERCHANGE:
            readSelection();
            loader_->cancel();
            pane_->clear();
            break;
        default:
            break;
    }
}

void DialogSession::readSelection()
{
    const HWND dialog = ::GetParent(page_);
    folder_ = dialogText(dialog, CDM_GETFOLDERPATH);
    typedNames_ = dialogText(dialog, CDM_GETSPEC);
    // The answer is the folder and each name once, with a NUL after each and one more: never
    // more than the folder, the name box's text (whose quotes and spaces become the NULs) and
    // a separator with two NULs.
    const std::size_t needed = folder_.size() + typedNames_.size() + 3;
    growTo(static_cast<DWORD>(std::min<std::size_t>(needed, MAXDWORD / 2)));
}

void DialogSession::growTo(DWORD size)
{
    if (!grows_ || ours_ == nullptr || size <= ours_->nMaxFile) {
        return;
    }
    const DWORD grown = size + size / 2;  // room for a few more names without growing again
    const std::vector<wchar_t>& old = buffers_.back();
    std::vector<wchar_t>& buffer = buffers_.emplace_back(grown, L'\0');
    std::copy(old.begin(), old.end(), buffer.begin());
    for (OPENFILENAMEW* dialog : {ours_, dialogs_}) {
        if (dialog != nullptr) {
            dialog->lpstrFile = buffer.data();
            dialog->nMaxFile = grown;
        }
    }
}

void DialogSession::previewSelection()
{
    // Several names selected: the box holds them quoted, and the one to show is the one the
    // user clicked last, which the file list has the focus on.
    std::wstring path;
    if (typedNames_.find(L'"') != std::wstring::npos) {
        const std::vector<std::wstring> names = namesInNameBox(typedNames_);
        if (!names.empty()) {
            path = joinedToFolder(folder_, {names[nameShownAs(names, focusedInList(::GetParent(page_)))]})
                       .front();
        }
    } else {
        path = dialogText(::GetParent(page_), CDM_GETFILEPATH);
    }
    if (path.empty()) {
        loader_->cancel();
        pane_->clear();
        return;
    }
    if (loader_->load(narrow(path), kLargestPreview, kLargestPreview)) {
        pane_->clear();  // until the picture comes
    }
}

void DialogSession::place()
{
    const HWND dialog = ::GetParent(page_);
    RECT frame;
    ::GetWindowRect(dialog, &frame);
    const POINT topLeft =
        thirdOfTheWayDown(SIZE{frame.right - frame.left, frame.bottom - frame.top}, workAreaOf(active_));
    ::SetWindowPos(dialog, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace flimbrel::win
