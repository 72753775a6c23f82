#pragma once

#include <QByteArray>
#include <string>
#include <vector>

namespace flimbrel {

// The files chosen in the open dialog, kept as a folder and names (the names shared with the
// list, not copied), so that Open on a selection of 100,000 files costs nothing; the full
// paths are made once, when the caller takes them. A name that is already absolute stands
// for itself.
struct ChosenFiles {
    QByteArray folder;
    std::vector<QByteArray> names;

    bool empty() const { return names.empty(); }
    std::size_t size() const { return names.size(); }
    // The full paths, as bytes, in order.
    std::vector<std::string> paths() const;
};

}  // namespace flimbrel
