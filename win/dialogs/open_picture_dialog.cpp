#include "win/dialogs/open_picture_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include "win/dialogs/dialog_session.h"
#include "win/dialogs/wide_text.h"

namespace flimbrel::win {

namespace {

// Enough for a few hundred files at once; a larger selection grows the buffer as it is made.
constexpr DWORD kFirstBufferSize = 32 * 1024;

std::wstring currentDirectory()
{
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(::GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

}  // namespace

std::optional<std::vector<std::string>> OpenPictureDialog::execute(HWND owner)
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);  // the preview button's tooltip

    // The first time, the process's current directory: without a folder given, the system
    // would open the one it remembers from another run. Later, the first file chosen last
    // time, in its folder.
    DialogSession session(lastFirst_, kFirstBufferSize);
    OPENFILENAMEW dialog;
    const HWND active = ::GetActiveWindow();
    session.attach(dialog, owner, active != nullptr ? active : owner,
                   lastFirst_.empty() ? currentDirectory() : std::wstring());
    const BOOL opened = ::GetOpenFileNameW(&dialog);
    const std::optional<DialogSession::Chosen> chosen =
        session.chosen(opened, opened ? 0 : ::CommDlgExtendedError());
    if (!chosen) {
        return std::nullopt;
    }
    // The dialog makes the folder current as the user browses; made so here as well, since
    // not every version does it for a folder it opened in. Bare names are found through it.
    if (!chosen->folder.empty()) {
        ::SetCurrentDirectoryW(chosen->folder.c_str());
    }
    lastFirst_ = chosen->paths.front();
    std::vector<std::string> paths;
    paths.reserve(chosen->paths.size());
    for (const std::wstring& path : chosen->paths) {
        paths.push_back(narrowed(path));
    }
    return paths;
}

}  // namespace flimbrel::win
