#include "ui/dialogs/chosen_files.h"

namespace flimbrel {

std::vector<std::string> ChosenFiles::paths() const
{
    std::vector<std::string> paths;
    paths.reserve(names.size());
    const bool slash = !folder.isEmpty() && !folder.endsWith('/');
    for (const QByteArray& name : names) {
        std::string path;
        if (folder.isEmpty() || name.startsWith('/')) {
            path.assign(name.constData(), static_cast<std::size_t>(name.size()));
        } else {
            // One allocation a path: with 100,000 long names that is most of the cost.
            path.reserve(static_cast<std::size_t>(folder.size() + name.size()) + 1);
            path.append(folder.constData(), static_cast<std::size_t>(folder.size()));
            if (slash) {
                path += '/';
            }
            path.append(name.constData(), static_cast<std::size_t>(name.size()));
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace flimbrel
