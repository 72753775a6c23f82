/*
 * Splits typed text at semicolons into name patterns and takes the folder to show from the first
 * usable piece. One wildcard anywhere makes the whole text a filter, so in "*.bmp;a" the plain "a"
 * becomes a pattern too.
 */
#include "ui/dialogs/wildcard_filter.h"

#include "ui/dialogs/byte_paths.h"
#include "ui/dialogs/typed_file_names.h"

namespace flimbrel {

std::optional<WildcardFilter> wildcardFilter(const QString& typed, const QByteArray& folder)
{
    if (!typed.contains(QLatin1Char('*')) && !typed.contains(QLatin1Char('?'))) {
        return std::nullopt;
    }
    WildcardFilter filter;
    for (const QString& piece : typed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString pattern = piece.trimmed();
        // Without quotes the piece counts as one name, so `paths` holds at most one entry and
        // front() is enough.
        pattern.remove(QLatin1Char('"'));
        const std::vector<QByteArray> paths = typedFilePaths(pattern, folder);
        if (paths.empty()) {
            continue;
        }
        // The folder of the first pattern is where the view goes; the others filter there too.
        if (filter.folder.isEmpty()) {
            filter.folder = parentFolder(paths.front());
        }
        filter.patterns << QString::fromUtf8(lastPart(paths.front()));
    }
    if (filter.patterns.isEmpty()) {
        return std::nullopt;
    }
    return filter;
}

}  // namespace flimbrel
