#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace flimbrel {

// Reads the open dialog's name box the way the dialog writes it: one name as it stands,
// several as "A.bmp" "B.bmp". Names are kept as typed (no extension added, existence not
// checked) and made full paths: a relative name is taken in `folder`, an absolute one is
// kept, a leading "~" is the home folder. Empty names are dropped. Typed text becomes the
// bytes of its UTF-8, the system's encoding of names.
std::vector<QByteArray> typedFilePaths(const QString& nameBoxText, const QByteArray& folder);

}  // namespace flimbrel
