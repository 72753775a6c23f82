#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace flimbrel::win {

// The file dialog's answer in its buffer: one full path, or the folder followed by each chosen
// name, every string ended by a NUL and the whole by a second one. Gives the full paths in the
// dialog's order: the folder with a backslash added unless it ends in one, then the name; a
// name that is already absolute stands for itself. Reads no further than `answer`.
std::vector<std::wstring> chosenPaths(std::wstring_view answer);

// The folder of the chosen files in the same answer: the first string of several, the folder
// part of a single path (a root keeps its backslash). "" when there is none.
std::wstring answerFolder(std::wstring_view answer);

// The names in the dialog's file name box: one name as typed, or several each in double
// quotes ("a.bmp" "b.bmp"). For the answer rebuilt when the dialog could not give it whole.
std::vector<std::wstring> namesInNameBox(std::wstring_view typed);

// Which of `names` the file list shows as `shown`: the same name, or the name without its
// extension where the shell hides extensions. The first name when none is.
std::size_t nameShownAs(const std::vector<std::wstring>& names, std::wstring_view shown);

// `names` joined to `folder` the way the dialog's answer is read.
std::vector<std::wstring> joinedToFolder(std::wstring_view folder, const std::vector<std::wstring>& names);

// A drive path (C:\ or C:/), a UNC path or one from the current drive's root (\name).
bool isAbsolutePath(std::wstring_view path);

}  // namespace flimbrel::win
