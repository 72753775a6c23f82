#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace flimbrel {

// What a typed wildcard asks the open dialog to show: the folder to look in and the
// name patterns to show there.
struct WildcardFilter {
    QByteArray folder;
    QStringList patterns;
};

// Reads the name box as a filter when it holds a wildcard ("*.bmp", "a*", "?.bmp", several
// separated by ';', optionally with a folder in front, taken in `folder` when relative).
// Returns nothing for a plain name.
std::optional<WildcardFilter> wildcardFilter(const QString& typed, const QByteArray& folder);

}  // namespace flimbrel
