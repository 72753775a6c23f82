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

namespace {

// Rows `first` to `last`, both included and not negative.
std::size_t rowsFrom(int first, int last)
{
    return static_cast<std::size_t>(last) - static_cast<std::size_t>(first) + 1;
}

struct Run {
    int first = 0;
    int last = 0;
    bool removed = false;
};

// Moves the rows of the runs that are `removed` (or kept, if false) out of `paths` into a list of
// their own, in order, and closes the other rows up in place.
std::vector<std::string> takeOut(std::vector<std::string>& paths, const std::vector<Run>& runs, bool removed)
{
    std::size_t rows = 0;
    for (const Run& run : runs)
        if (run.removed == removed)
            rows += rowsFrom(run.first, run.last);
    std::vector<std::string> taken;
    taken.reserve(rows);
    auto out = paths.begin();
    for (const Run& run : runs) {
        const auto from = paths.begin() + run.first;
        const auto to = paths.begin() + run.last + 1;
        if (run.removed == removed)
            std::move(from, to, std::back_inserter(taken));
        else
            out = out == from ? to : std::move(from, to, out);  // a string moved onto itself may empty
    }
    paths.erase(out, paths.end());
    return taken;
}

}  // namespace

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
        doomedRows += rowsFrom(range.first, range.last);
    if (doomedRows == 0)
        return {};
    if (doomedRows == paths_.size())
        return clear();

    // The rows in runs, each removed or kept as a whole.
    std::vector<Run> runs;
    int next = 0;
    for (const RowRange& range : merged) {
        if (range.first > next)
            runs.push_back({next, range.first - 1, false});
        runs.push_back({range.first, range.last, true});
        next = range.last + 1;
    }
    if (next < count())
        runs.push_back({next, count() - 1, false});

    // Either the removed rows move to a list of their own and the kept ones close up in place,
    // or the other way round: whichever moves fewer strings (moving one does not copy its text).
    // Taking a row out writes fresh memory, which costs about twice as much as closing up.
    const auto moves = [&runs](bool removed) {
        std::size_t taken = 0;
        std::size_t closingUp = 0;
        bool gap = false;
        for (const Run& run : runs) {
            const auto rows = rowsFrom(run.first, run.last);
            if (run.removed == removed) {
                taken += rows;
                gap = true;
            } else if (gap) {
                closingUp += rows;
            }
        }
        return 2 * taken + closingUp;
    };
    const bool takeRemoved = moves(true) <= moves(false);
    std::vector<std::string> taken = takeOut(paths_, runs, takeRemoved);
    if (!takeRemoved)
        paths_.swap(taken);  // the kept ones are the list now; the old one holds the removed
    return taken;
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
