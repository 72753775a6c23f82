#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace flimbrel {

// The frames of the animation: full paths to open, and the bare names the user sees.
// Invariant: both lists have the same length and names()[i] == fileNamePart(paths()[i]).
class FrameList {
public:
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
    std::vector<std::string> paths_;
    std::vector<std::string> names_;
};

// The text after the last '/'; the whole text when it has none, empty when it ends in one.
// A colon is an ordinary file-name character here.
std::string fileNamePart(std::string_view path);

}  // namespace flimbrel
