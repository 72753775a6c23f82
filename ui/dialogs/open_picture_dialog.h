#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace flimbrel {

// The dialog that picks the frames. It remembers the first file of the last choice and
// opens there next time; the first time it opens in the current directory.
class OpenPictureDialog {
public:
    // Shows the dialog modally. Returns the chosen files as full paths in the dialog's
    // order (at least one), or nothing when the user cancels. The current directory is
    // left alone.
    std::optional<std::vector<std::string>> execute(QWidget* parent);

    // The full path of the first file chosen last time; empty until something is chosen.
    const QString& fileName() const { return fileName_; }

private:
    QString fileName_;
};

}  // namespace flimbrel
