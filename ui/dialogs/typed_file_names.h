#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace flimbrel {

// Splits the open dialog's name box the way the dialog writes it: one name as it stands,
// several as "A.bmp" "B.bmp" (whatever lies outside the quotes only separates them). Empty
// names are dropped.
QStringList typedNames(const QString& nameBoxText);

// A typed name as a full path, kept as typed (no extension added, existence not checked): a
// relative name is taken in `folder`, an absolute one is kept, a leading "~" is the home
// folder. Typed text becomes the bytes of its UTF-8, the system's encoding of names.
QByteArray typedPath(const QString& name, const QByteArray& folder);

// Every name of the box as a full path, in order.
std::vector<QByteArray> typedFilePaths(const QString& nameBoxText, const QByteArray& folder);

}  // namespace flimbrel
