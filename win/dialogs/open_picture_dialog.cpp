#include "win/dialogs/open_picture_dialog.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>

#include "error/exception.h"
#include "ui/texts.h"
#include "win/dialogs/chosen_paths.h"
#include "win/dialogs/dialog_session.h"
#include "win/dialogs/wide_text.h"

namespace flimbrel::win {

namespace {

// Enough for a few hundred files at once; a larger selection grows the buffer as it is made.
constexpr DWORD kFirstBufferSize = 32 * 1024;

std::wstring bitmapFilter()
{
    std::wstring filter = widened(texts::kBitmapFilter);
    filter += L'\0';
    filter += L"*.bmp";
    filter += L'\0';
    return filter;  // c_str() adds the NUL that ends the list
}

std::wstring currentDirectory()
{
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(::GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

Exception dialogFailed(DWORD error)
{
    char text[64];
    std::snprintf(text, sizeof(text), "The open dialog failed (error 0x%04lx)",
                  static_cast<unsigned long>(error));
    return Exception(text);
}

}  // namespace

std::optional<std::vector<std::string>> OpenPictureDialog::execute(HWND owner)
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);  // the preview button's tooltip

    const std::wstring filter = bitmapFilter();
    // The first time, the process's current directory: without a folder given, the system
    // would open the one it remembers from another run. Later, the first file chosen last
    // time, in its folder.
    const std::wstring initialFolder = lastFirst_.empty() ? currentDirectory() : std::wstring();
    DialogSession session(lastFirst_, kFirstBufferSize);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    const HWND active = ::GetActiveWindow();
    session.attach(dialog, active != nullptr ? active : owner);

    std::vector<std::wstring> paths;
    std::wstring folder;
    if (::GetOpenFileNameW(&dialog)) {
        paths = chosenPaths(session.answer());
        folder = answerFolder(session.answer());
    } else {
        const DWORD error = ::CommDlgExtendedError();
        if (error == 0) {
            return std::nullopt;  // cancelled
        }
        if (error != FNERR_BUFFERTOOSMALL) {
            throw dialogFailed(error);
        }
        // The buffer grows with the selection, so this is a selection that came with no notice:
        // what the dialog last showed is the answer.
        paths = session.lastSelection();
        folder = session.lastFolder();
        if (paths.empty()) {
            throw dialogFailed(error);
        }
    }
    if (paths.empty()) {
        return std::nullopt;
    }
    // The dialog makes the folder current as the user browses; made so here as well, since
    // not every version does it for a folder it opened in. Bare names are found through it.
    if (!folder.empty()) {
        ::SetCurrentDirectoryW(folder.c_str());
    }
    lastFirst_ = paths.front();
    std::vector<std::string> chosen;
    chosen.reserve(paths.size());
    for (const std::wstring& path : paths) {
        chosen.push_back(narrowed(path));
    }
    return chosen;
}

}  // namespace flimbrel::win
