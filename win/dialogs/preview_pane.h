#pragma once

#include <windows.h>

#include "win/dialogs/preview_picture.h"

namespace flimbrel::win {

// The pane at the right of the open dialog, on the controls of its own template: the label
// with the picture's size, the picture shrunk to fit, and the "Preview" button that opens it
// in a window of its own. The caption in the picture's place is the picture control's window
// text, so that what it says can be read like any control's. Runs on the dialog's thread.
class PreviewPane {
public:
    // `page` is the dialog of our own template inside the system's dialog.
    explicit PreviewPane(HWND page);
    ~PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    void show(PreviewPicture preview);
    void clear();
    // Lays the pane out along the right edge of the page, at the page's height.
    void layOut();
    // WM_DRAWITEM for the picture and the button; false for another control.
    bool draw(const DRAWITEMSTRUCT& item);
    // The Preview button was pressed.
    void openWindow();

private:
    void drawPicture(const DRAWITEMSTRUCT& item);
    void setCaption(const std::wstring& caption);

    HWND page_;
    HWND tooltip_ = nullptr;
    HWND window_ = nullptr;  // the last Preview window opened
    PreviewPicture shown_;
};

}  // namespace flimbrel::win
