#pragma once

#include <windows.h>

#include <commdlg.h>

#include <list>
#include <memory>
#include <optional>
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
    // The buffer starts at `firstSize` characters holding `initialName`. A session that does
    // not grow it is for tests of the system's answer to a buffer too small.
    DialogSession(const std::wstring& initialName, DWORD firstSize, bool grows = true);
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    // Sets the structure up for this session: the flags, the one filter, our template and
    // hook, the buffer, the folder to open in (none: the one of the initial name). The dialog
    // goes on the monitor of `activeWindow`.
    void attach(OPENFILENAMEW& dialog, HWND owner, HWND activeWindow, const std::wstring& initialFolder);

    struct Chosen {
        std::vector<std::wstring> paths;  // full paths, in the dialog's order
        std::wstring folder;              // the one to make current
    };
    // What GetOpenFileNameW's result and CommDlgExtendedError() mean: the chosen files, or
    // nullopt for a cancel. When the dialog says its buffer was too small, the last selection
    // it told of stands for its answer. Throws for any other failure, naming its code.
    std::optional<Chosen> chosen(BOOL opened, DWORD error) const;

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
    // The dialog's answer in the buffer, as far as the buffer goes.
    std::wstring_view answer() const;

    bool grows_;
    std::wstring filter_;
    std::wstring initialFolder_;
    OPENFILENAMEW* ours_ = nullptr;
    OPENFILENAMEW* dialogs_ = nullptr;         // the structure the dialog reads, as its notices name it
    std::list<std::vector<wchar_t>> buffers_;  // older ones kept until the dialog returns
    HWND active_ = nullptr;
    HWND page_ = nullptr;
    std::wstring folder_;
    std::wstring typedNames_;
    std::unique_ptr<PreviewPane> pane_;
    std::unique_ptr<PreviewLoader> loader_;
};

}  // namespace flimbrel::win
