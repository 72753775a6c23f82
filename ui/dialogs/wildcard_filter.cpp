#include "ui/dialogs/wildcard_filter.h"

#include <QDir>
#include <QFileInfo>

#include "ui/dialogs/typed_file_names.h"

namespace flimbrel {

std::optional<WildcardFilter> wildcardFilter(const QString& typed, const QString& folder)
{
    if (!typed.contains(QLatin1Char('*')) && !typed.contains(QLatin1Char('?'))) {
        return std::nullopt;
    }
    WildcardFilter filter;
    for (const QString& piece : typed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString pattern = piece.trimmed();
        pattern.remove(QLatin1Char('"'));
        const QStringList paths = typedFilePaths(pattern, folder);
        if (paths.isEmpty()) {
            continue;
        }
        const QFileInfo path(paths.first());
        // The folder of the first pattern is where the view goes; the others filter there too.
        if (filter.folder.isEmpty()) {
            filter.folder = QDir::cleanPath(path.path());
        }
        filter.patterns << path.fileName();
    }
    if (filter.patterns.isEmpty()) {
        return std::nullopt;
    }
    return filter;
}

}  // namespace flimbrel
