#include "ui/dialogs/open_picture_dialog.h"

#include <QByteArray>

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/open_picture_window.h"

namespace flimbrel {

std::optional<std::vector<std::string>> OpenPictureDialog::execute(QWidget* parent)
{
    OpenPictureWindow window(parent, screenOfActiveWindow(parent));
    if (fileName_.empty()) {
        window.openIn(currentFolder());
    } else {
        window.openAt(QByteArray::fromStdString(fileName_));
    }
    window.setRememberedSize(size_);
    const int result = window.exec();
    size_ = window.size();
    if (result != QDialog::Accepted || window.chosen().empty()) {
        return std::nullopt;
    }
    std::vector<std::string> paths = window.chosen().paths();
    fileName_ = paths.front();
    return paths;
}

}  // namespace flimbrel
