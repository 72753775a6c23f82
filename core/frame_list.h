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

// The frames of the animation: full paths to open, and the bare names the user sees.
// Invariant: both lists have the same length and names()[i] is fileNamePart(paths()[i]) in the
// list's path style.
class FrameList {
public:
    explicit FrameList(PathStyle style = nativePathStyle) : style_(style) {}

    // Replaces both lists with the chosen files, in the order given.
    void loadSelection(const std::vector<std::string>& chosenFiles);

    // Removes the entries at the given indices (any order, duplicates and
    // out-of-range indices ignored); the others keep their order and full paths.
    void deleteSelected(const std::vector<int>& selectedIndices);

    void clear();

    int count() const { return static_cast<int>(paths_.size()); }

    // Throws "List index out of bounds (%d)" for an index outside the list.
    const std::string& pathAt(int index) const;

    const std::vector<std::string>& paths() const { return paths_; }
    const std::vector<std::string>& names() const { return names_; }

private:
    PathStyle style_;
    std::vector<std::string> paths_;
    std::vector<std::string> names_;
};

// The text after the last separator of the style; the whole text when it has none, empty when
// it ends in one. POSIX: a colon and a backslash are ordinary file-name characters. Windows: so is
// a slash, as the rule was made for the paths the system's own dialog returns.
std::string fileNamePart(std::string_view path, PathStyle style = nativePathStyle);

}  // namespace flimbrel
