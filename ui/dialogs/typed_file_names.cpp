#include "ui/dialogs/typed_file_names.h"

#include <QFile>
#include <QStringList>

#include "ui/dialogs/byte_paths.h"

namespace flimbrel {

namespace {

QByteArray fullPath(const QString& name, const QByteArray& folder)
{
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) {
        return homeFolder() + QFile::encodeName(name.mid(1));
    }
    return joinedPath(folder, QFile::encodeName(name));
}

QStringList namesIn(const QString& text)
{
    if (!text.contains(QLatin1Char('"'))) {
        return {text};
    }
    // Quotes enclose the names; whatever lies between two quoted names only separates them.
    const QStringList pieces = text.split(QLatin1Char('"'));
    QStringList names;
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        names << pieces[i];
    }
    return names;
}

}  // namespace

std::vector<QByteArray> typedFilePaths(const QString& nameBoxText, const QByteArray& folder)
{
    std::vector<QByteArray> paths;
    for (const QString& name : namesIn(nameBoxText)) {
        if (!name.isEmpty()) {
            paths.push_back(fullPath(name, folder));
        }
    }
    return paths;
}

}  // namespace flimbrel
