#include "ui/dialogs/open_picture_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/picture_file_dialog.h"

namespace flimbrel {

std::optional<std::vector<std::string>> OpenPictureDialog::execute(QWidget* parent)
{
    PictureFileDialog dialog(parent, screenOfActiveWindow(parent));
    if (fileName_.isEmpty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        dialog.setDirectory(QFileInfo(fileName_).absolutePath());
        dialog.selectFile(fileName_);
        dialog.previewFile(fileName_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFiles().isEmpty()) {
        return std::nullopt;
    }

    const QStringList chosen = dialog.chosenFiles();
    fileName_ = chosen.first();
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen) {
        paths.push_back(QFile::encodeName(path).toStdString());
    }
    return paths;
}

}  // namespace flimbrel
