#pragma once

#include <windows.h>

#include <commdlg.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace flimbrel::win {

class PreviewLoader;
class PreviewPane;

// One opening of the open dialog: its name buffer, which grows to what the selection needs,
// where it goes on screen, the last selection it told of, and its preview pane. The hook of
// our template runs it on the dialog's thread.
class DialogSession {
public:
    // The buffer starts at `firstSize` characters holding `initialName`.
    DialogSession(const std::wstring& initialName, DWORD firstSize);
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    // Points the structure at this session: its buffer, the hook and our template.
    void attach(OPENFILENAMEW& dialog, HWND activeWindow);
    // The dialog's answer in the buffer, as far as the buffer goes.
    std::wstring_view answer() const;
    // The files of the last selection the dialog told of, joined to its folder, for when the
    // dialog could not give its answer whole.
    std::vector<std::wstring> lastSelection() const;
    const std::wstring& lastFolder() const { return folder_; }

    static UINT_PTR CALLBACK hook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK dialogSubclass(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR session);
    void started(HWND page);
    void notified(const OFNOTIFYW& notice);
    void ended();
    // Reads the dialog's folder and name box and grows the buffer to hold their answer.
    void readSelection();
    void growTo(DWORD size);
    void previewSelection();
    void place();

    OPENFILENAMEW* ours_ = nullptr;
    OPENFILENAMEW* dialogs_ = nullptr;         // the structure the dialog reads, as its notices name it
    std::list<std::vector<wchar_t>> buffers_;  // older ones kept until the dialog returns
    HWND active_ = nullptr;
    HWND page_ = nullptr;
    std::wstring folder_;
    std::wstring spec_;
    std::unique_ptr<PreviewPane> pane_;
    std::unique_ptr<PreviewLoader> loader_;
};

}  // namespace flimbrel::win
