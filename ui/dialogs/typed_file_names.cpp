#include "ui/dialogs/typed_file_names.h"

#include <QDir>

namespace flimbrel {

namespace {

QString fullPath(const QString& name, const QString& folder)
{
    if (name == "~" || name.startsWith("~/")) {
        return QDir::homePath() + name.mid(1);
    }
    if (QDir::isAbsolutePath(name)) {
        return name;
    }
    return QDir(folder).filePath(name);
}

QStringList namesIn(const QString& text)
{
    if (!text.contains('"')) {
        return {text};
    }
    // Quotes enclose the names; whatever lies between two quoted names only separates them.
    const QStringList pieces = text.split('"');
    QStringList names;
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        names << pieces[i];
    }
    return names;
}

}  // namespace

QStringList typedFilePaths(const QString& nameBoxText, const QString& folder)
{
    QStringList paths;
    for (const QString& name : namesIn(nameBoxText)) {
        if (!name.isEmpty()) {
            paths << fullPath(name, folder);
        }
    }
    return paths;
}

}  // namespace flimbrel
