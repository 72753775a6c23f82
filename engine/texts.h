#pragma once

#include <cstddef>
#include <string>

namespace flimbrel::texts {

// The application's title: the task-bar entry, and the caption of every report and the About box.
inline constexpr const char* kTitle = "Flimbrel";
// The About box's one line of credit.
inline constexpr const char* kCreditText = "Flimbrel, by the Flimbrel developers, 2026";
// The open dialog's one filter entry.
inline constexpr const char* kBitmapFilter = "Tessark Bitmaps (*.bmp)";
// Its preview pane: the label without a picture, the caption in the empty picture area or for
// one that cannot be painted, and the preview button's hint and its window's caption.
inline constexpr const char* kPictureLabel = "Picture:";
inline constexpr const char* kNoPicture = "(None)";
inline constexpr const char* kInvalidImage = "Invalid image";
inline constexpr const char* kPreview = "Preview";

// The class name the progress bar's range error names.
inline constexpr const char* kProgressBarClass = "TProgressBar";
// When the window's timer cannot be had, said the way the layout reader says it.
inline constexpr const char* kNoTimer = "Not enough timers available";
inline constexpr const char* kTimerReadError = "Error reading Timer1.OnTimer: ";

// A frame the system cannot hold (memory, or a size the platform refuses).
inline constexpr const char* kBitmapNotValid = "Bitmap image is not valid";

// A file whose storage gave no answer for a long while: said as just that, never as a file
// that cannot be opened, since it may yet answer.
inline std::string notAnswering(const std::string& path) { return "File " + path + " does not answer"; }

// A report that gathers the failures met while the user could not be told: the first one's
// text, then how many more frames failed; their list follows.
inline constexpr const char* kOneMoreFailed = "1 more frame could not be shown.";
inline std::string moreFailed(std::size_t count)
{
    return std::to_string(count) + " more frames could not be shown.";
}
inline std::string notListed(std::size_t count) { return "\u2026 and " + std::to_string(count) + " more"; }

}  // namespace flimbrel::texts
