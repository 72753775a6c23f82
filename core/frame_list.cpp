#include "core/frame_list.h"

#include <algorithm>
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
    std::vector<RowRange> ranges;
    ranges.reserve(selectedIndices.size());
    for (int index : selectedIndices)
        ranges.push_back({index, index});
    return deleteSelected(ranges);
}

DiscardedPaths FrameList::deleteSelected(const std::vector<RowRange>& selectedRanges)
{
    // In order and inside the list, so that the kept rows are the gaps between the ranges.
    std::vector<RowRange> doomed;
    for (const RowRange& range : selectedRanges)
        if (range.first <= range.last && range.last >= 0 && range.first < count())
            doomed.push_back({std::max(range.first, 0), std::min(range.last, count() - 1)});
    std::sort(doomed.begin(), doomed.end(),
              [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    std::size_t doomedRows = 0;
    int next = 0;  // the first row that no range before has taken
    for (const RowRange& range : doomed) {
        if (range.last >= next)
            doomedRows += static_cast<std::size_t>(range.last - std::max(range.first, next) + 1);
        next = std::max(next, range.last + 1);
    }
    if (doomedRows == 0)
        return {};
    if (doomedRows == paths_.size())
        return clear();

    // The kept paths move to a list of their own (moving a string does not copy its text); the
    // old one, holding the removed paths, goes to the caller to free.
    std::vector<std::string> kept;
    kept.reserve(paths_.size() - doomedRows);
    next = 0;
    const auto keepUpTo = [&](int end) {
        for (; next < end; ++next)
            kept.push_back(std::move(paths_[static_cast<std::size_t>(next)]));
    };
    for (const RowRange& range : doomed) {
        keepUpTo(range.first);
        next = std::max(next, range.last + 1);
    }
    keepUpTo(count());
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
