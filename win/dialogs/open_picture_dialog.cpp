#include "win/dialogs/open_picture_dialog.h"

#include <commdlg.h>

#include "engine/texts.h"
#include "win/utf16.h"

namespace flimbrel::win {

namespace {

// The name buffer's size in characters: a longer selection comes back as a cancel.
constexpr DWORD kNameBuffer = 65519 + 1;

// The dialog's answer: one full path, or the folder followed by the names, each ended by a
// null character and the whole by another.
std::vector<std::string> chosenPaths(const wchar_t* answer)
{
    const std::wstring first = answer;
    const wchar_t* name = answer + first.size() + 1;
    if (*name == L'\0')
        return {narrow(first)};
    std::wstring folder = first;
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    std::vector<std::string> paths;
    for (; *name != L'\0'; name += std::wstring_view(name).size() + 1) {
        const std::wstring_view part = name;
        // A name typed as a full path is taken as it stands.
        const bool absolute = part.starts_with(L"\\\\") || (part.size() > 2 && part[1] == L':');
        paths.push_back(narrow(absolute ? std::wstring(part) : folder + std::wstring(part)));
    }
    return paths;
}

}  // namespace

std::optional<std::vector<std::string>> OpenPictureDialog::execute(HWND owner)
{
    std::wstring filter = widen(texts::kBitmapFilter);
    filter += L'\0';
    filter += L"*.bmp";
    filter += L'\0';
    std::wstring names(kNameBuffer, L'\0');
    lastFirst_.copy(names.data(), std::min<std::size_t>(lastFirst_.size(), kNameBuffer - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = names.data();
    dialog.nMaxFile = kNameBuffer;
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    std::vector<std::string> paths = chosenPaths(names.c_str());
    lastFirst_ = widen(paths.front());
    return paths;
}

}  // namespace flimbrel::win
