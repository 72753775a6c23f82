#include "core/frame_list.h"

#include <algorithm>

#include "core/texts.h"

namespace flimbrel {

std::string fileNamePart(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void FrameList::loadSelection(const std::vector<std::string>& chosenFiles)
{
    paths_ = chosenFiles;
    names_.clear();
    names_.reserve(paths_.size());
    for (const auto& path : paths_)
        names_.push_back(fileNamePart(path));
}

void FrameList::deleteSelected(const std::vector<int>& selectedIndices)
{
    std::vector<bool> doomed(paths_.size(), false);
    for (int index : selectedIndices)
        if (index >= 0 && index < count())
            doomed[static_cast<size_t>(index)] = true;

    // Both lists lose the same entries, so full paths survive a deletion.
    size_t kept = 0;
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (doomed[i])
            continue;
        if (kept != i) {
            paths_[kept] = std::move(paths_[i]);
            names_[kept] = std::move(names_[i]);
        }
        ++kept;
    }
    paths_.resize(kept);
    names_.resize(kept);
}

void FrameList::clear()
{
    paths_.clear();
    names_.clear();
}

const std::string& FrameList::pathAt(int index) const
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
    return paths_[static_cast<size_t>(index)];
}

}  // namespace flimbrel
