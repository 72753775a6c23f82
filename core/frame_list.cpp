#include "core/frame_list.h"

#include <algorithm>

#include "core/texts.h"

namespace flimbrel {

std::string fileNamePart(std::string_view path, PathStyle style)
{
    // Paths are UTF-8, where no byte of a multi-byte character is a backslash or a colon, so
    // the old double-byte code pages' trail-byte exception has nothing to guard against.
    const auto separator = style == PathStyle::Windows ? path.find_last_of("\\:") : path.rfind('/');
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

void FrameList::loadSelection(const std::vector<std::string>& chosenFiles)
{
    paths_ = chosenFiles;
    names_.clear();
    names_.reserve(paths_.size());
    for (const auto& path : paths_)
        names_.push_back(fileNamePart(path, style_));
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
