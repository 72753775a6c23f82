#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flimbrel {

// Which characters end a path's folders: '/' on POSIX; a backslash or a drive colon on Windows.
enum class PathStyle : std::uint8_t { Posix, Windows };

#ifdef _WIN32
inline constexpr PathStyle nativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle nativePathStyle = PathStyle::Posix;
#endif

// Rows `first` to `last` of a list, both included.
struct RowRange {
    int first = 0;
    int last = 0;
};

// Paths that a change took out of a frame list. Freeing a million of them holds a thread for
// longer than a screen refresh, so the caller chooses where that happens; dropped on the spot,
// they are freed there and then.
using DiscardedPaths = std::vector<std::string>;

// The frames of the animation: full paths to open, and the bare names the user sees.
// A name is always fileNamePart(path) in the list's path style, so it is derived, never stored.
class FrameList {
public:
    explicit FrameList(PathStyle style = nativePathStyle) : style_(style) {}

    // Replaces the list with the chosen files, in the order given. The paths are taken over as
    // they are: a million of them change hands without a copy, so playback has them all at once.
    DiscardedPaths loadSelection(std::vector<std::string> chosenFiles);

    // Removes the entries at the given indices (any order, duplicates and
    // out-of-range indices ignored); the others keep their order and full paths. Returns the
    // removed paths, in order.
    DiscardedPaths deleteSelected(const std::vector<int>& selectedIndices);
    // The same for ranges of rows (any order, overlaps and rows out of range ignored): a
    // selection of a million rows is one range, and removing all rows hands the list over whole.
    DiscardedPaths deleteSelected(const std::vector<RowRange>& selectedRanges);

    DiscardedPaths clear();

    int count() const { return static_cast<int>(paths_.size()); }

    // Both throw "List index out of bounds (%d)" for an index outside the list. The view lasts
    // until the list next changes.
    std::string_view pathAt(int index) const;
    std::string_view nameAt(int index) const;

    const std::vector<std::string>& paths() const { return paths_; }
    // Made afresh on each call, for a look at a short list: the window shows names row by row.
    std::vector<std::string> names() const;

private:
    PathStyle style_;
    std::vector<std::string> paths_;
};

// The text after the last separator of the style; the whole text when it has none, empty when
// it ends in one. POSIX: a colon and a backslash are ordinary file-name characters. Windows: so is
// a slash, as the rule was made for the paths the system's own dialog returns. The result views
// `path`.
std::string_view fileNamePart(std::string_view path, PathStyle style = nativePathStyle);

}  // namespace flimbrel
