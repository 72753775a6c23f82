/*
 * Turns the text of the name box into full byte paths: typedNames() splits it and typedPath()
 * resolves each name.
 */
#include "ui/dialogs/typed_file_names.h"

#include <QFile>

#include "ui/dialogs/byte_paths.h"

namespace flimbrel {

QStringList typedNames(const QString& nameBoxText)
{
    QStringList names;
    if (!nameBoxText.contains(QLatin1Char('"'))) {
        names << nameBoxText;
    } else {
        const QStringList pieces = nameBoxText.split(QLatin1Char('"'));
        // Odd pieces lie inside quotes: "A.bmp" "B.bmp" splits into five, with the names at 1 and
        // 3. A last name without its closing quote is still taken.
        for (qsizetype i = 1; i < pieces.size(); i += 2) {
            names << pieces[i];
        }
    }
    names.removeAll(QString());
    return names;
}

QByteArray typedPath(const QString& name, const QByteArray& folder)
{
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) {
        // mid(1) drops only the tilde, so "~/a.bmp" adds "/a.bmp" to the home folder.
        return homeFolder() + QFile::encodeName(name.mid(1));
    }
    return joinedPath(folder, QFile::encodeName(name));
}

std::vector<QByteArray> typedFilePaths(const QString& nameBoxText, const QByteArray& folder)
{
    std::vector<QByteArray> paths;
    for (const QString& name : typedNames(nameBoxText)) {
        paths.push_back(typedPath(name, folder));
    }
    return paths;
}

}  // namespace flimbrel
