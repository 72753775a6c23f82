#pragma once

#include <QSize>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace flimbrel {

// The dialog that picks the frames: the component the main window holds. Each time it is
// executed it shows an OpenPictureWindow. It remembers the first file of the last choice and
// opens there next time, at the size it was left; the first time it opens in the current
// directory.
class OpenPictureDialog {
public:
    // Shows the dialog modally. Returns the chosen files as full paths in the dialog's
    // order (at least one), or nothing when the user cancels. Paths are the exact bytes of
    // the files' names, which need not be valid UTF-8. The current directory is left alone.
    std::optional<std::vector<std::string>> execute(QWidget* parent);

    // The full path of the first file chosen last time; empty until something is chosen.
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    QSize size_;  // as the user left it: kept for this run only
};

}  // namespace flimbrel
