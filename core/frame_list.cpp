#include "core/frame_list.h"

#include <utility>

#include "core/texts.h"

namespace flimbrel {

std::string_view fileNamePart(std::string_view path, PathStyle style)
{
    // Paths are UTF-8, where no byte of a multi-byte character is a backslash or a colon, so
    // the old double-byte code pages' trail-byte exception has nothing to guard against.
    const auto separator = style == PathStyle::Windows ? path.find_last_of("\\:") : path.rfind('/');
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

DiscardedPaths FrameList::loadSelection(std::vector<std::string> chosenFiles)
{
    paths_.swap(chosenFiles);
    return chosenFiles;
}

DiscardedPaths FrameList::deleteSelected(const std::vector<int>& selectedIndices)
{
    std::vector<bool> doomed(paths_.size(), false);
    std::size_t doomedCount = 0;
    for (int index : selectedIndices) {
        if (index >= 0 && index < count() && !doomed[static_cast<std::size_t>(index)]) {
            doomed[static_cast<std::size_t>(index)] = true;
            ++doomedCount;
        }
    }
    if (doomedCount == 0)
        return {};

    // The kept paths move to a list of their own (moving a string does not copy its text); the
    // old one, holding the removed paths, goes to the caller to free.
    std::vector<std::string> kept;
    kept.reserve(paths_.size() - doomedCount);
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (!doomed[i])
            kept.push_back(std::move(paths_[i]));
    paths_.swap(kept);
    return kept;
}

DiscardedPaths FrameList::clear() { return std::exchange(paths_, {}); }

std::string_view FrameList::pathAt(int index) const
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
    return paths_[static_cast<std::size_t>(index)];
}

std::string_view FrameList::nameAt(int index) const { return fileNamePart(pathAt(index), style_); }

std::vector<std::string> FrameList::names() const
{
    std::vector<std::string> names;
    names.reserve(paths_.size());
    for (const std::string& path : paths_)
        names.emplace_back(fileNamePart(path, style_));
    return names;
}

}  // namespace flimbrel
