#pragma once

#include <windows.h>

#include "bmp/decoder.h"

namespace flimbrel::win {

// Image1: one frame at its own pixel size, its top-left corner where the layout puts it,
// never scaled; it scrolls with the controls but is never scrolled into view, and what lies
// past the window's client area is cut off. It only shows what it is given: the frames are
// read, decoded and paced elsewhere. A picture and its size come together, so no paint shows
// a picture at another one's size; an empty picture keeps the size the control had. Where it has no picture
// it shows the window's background.
class FrameDisplay {
public:
    FrameDisplay(HWND parent, RECT bounds);
    ~FrameDisplay();
    FrameDisplay(const FrameDisplay&) = delete;
    FrameDisplay& operator=(const FrameDisplay&) = delete;

    HWND handle() const { return window_; }
    // Replaces the shown frame, takes its size and paints it; the old one's pixels go back.
    void setPicture(bmp::Frame frame);
    void clear();
    // Lets go of the pixels without repainting: the screen keeps what was painted last until
    // the next picture comes (or the window system asks for a repaint meanwhile).
    void forgetPicture();
    // Moves the control, keeping its size (the layout's offset at another density).
    void moveTo(POINT place);

    const bmp::Frame& picture() const { return frame_; }
    std::int64_t paints() const { return paints_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc, const RECT& area);

    HWND window_ = nullptr;
    bmp::Frame frame_;
    std::int64_t paints_ = 0;
};

}  // namespace flimbrel::win
