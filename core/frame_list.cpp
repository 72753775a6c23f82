#include "core/frame_list.h"

#include <algorithm>
#include <iterator>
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
    // Inside the list, in order and merged, so that the kept rows are the gaps between them.
    std::vector<RowRange> doomed;
    for (const RowRange& range : selectedRanges)
        if (range.first <= range.last && range.last >= 0 && range.first < count())
            doomed.push_back({std::max(range.first, 0), std::min(range.last, count() - 1)});
    std::sort(doomed.begin(), doomed.end(),
              [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    std::vector<RowRange> merged;
    std::size_t doomedRows = 0;
    for (const RowRange& range : doomed) {
        if (!merged.empty() && range.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    for (const RowRange& range : merged)
        doomedRows += static_cast<std::size_t>(range.last - range.first + 1);
    if (doomedRows == 0)
        return {};
    if (doomedRows == paths_.size())
        return clear();

    // The removed paths go to the caller; the kept ones close up in place. Moving a string does
    // not copy its text, and no second list as long as the first is made.
    DiscardedPaths removed;
    removed.reserve(doomedRows);
    const auto at = [this](int row) { return paths_.begin() + row; };
    auto out = at(merged.front().first);
    for (std::size_t i = 0; i < merged.size(); ++i) {
        std::move(at(merged[i].first), at(merged[i].last + 1), std::back_inserter(removed));
        const auto gapEnd = i + 1 < merged.size() ? at(merged[i + 1].first) : paths_.end();
        out = std::move(at(merged[i].last + 1), gapEnd, out);
    }
    paths_.erase(out, paths_.end());
    return removed;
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
