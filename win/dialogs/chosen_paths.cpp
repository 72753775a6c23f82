#include "win/dialogs/chosen_paths.h"

namespace flimbrel::win {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring joined(std::wstring_view folder, std::wstring_view name)
{
    if (folder.empty() || isAbsolutePath(name)) {
        return std::wstring(name);
    }
    std::wstring path;
    path.reserve(folder.size() + name.size() + 1);
    path.append(folder);
    if (!isSeparator(folder.back())) {
        path += L'\\';
    }
    path.append(name);
    return path;
}

}  // namespace

bool isAbsolutePath(std::wstring_view path)
{
    if (!path.empty() && isSeparator(path[0])) {
        return true;
    }
    return path.size() >= 3 && path[1] == L':' && isSeparator(path[2]);
}

std::vector<std::wstring> chosenPaths(std::wstring_view answer)
{
    std::vector<std::wstring_view> strings;
    std::size_t start = 0;
    while (start < answer.size() && answer[start] != L'\0') {
        std::size_t end = answer.find(L'\0', start);
        if (end == std::wstring_view::npos) {
            end = answer.size();  // a buffer cut short still gives what it holds
        }
        strings.push_back(answer.substr(start, end - start));
        start = end + 1;
    }
    if (strings.size() <= 1) {
        return strings.empty() ? std::vector<std::wstring>{}
                               : std::vector<std::wstring>{std::wstring(strings[0])};
    }
    std::vector<std::wstring> paths;
    paths.reserve(strings.size() - 1);
    for (std::size_t i = 1; i < strings.size(); ++i) {
        paths.push_back(joined(strings[0], strings[i]));
    }
    return paths;
}

std::wstring answerFolder(std::wstring_view answer)
{
    const std::wstring_view first = answer.substr(0, answer.find(L'\0'));
    const bool several = first.size() + 1 < answer.size() && answer[first.size() + 1] != L'\0';
    if (several) {
        return std::wstring(first);
    }
    const std::size_t separator = first.find_last_of(L"\\/");
    if (separator == std::wstring_view::npos) {
        return {};
    }
    // "C:\a.bmp" and "\a.bmp" lie in a root, whose backslash is part of its name.
    const bool root = separator == 0 || (separator == 2 && first[1] == L':');
    return std::wstring(first.substr(0, root ? separator + 1 : separator));
}

std::vector<std::wstring> namesInNameBox(std::wstring_view typed)
{
    if (typed.find(L'"') == std::wstring_view::npos) {
        return typed.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{std::wstring(typed)};
    }
    std::vector<std::wstring> names;
    std::size_t open = typed.find(L'"');
    while (open != std::wstring_view::npos) {
        const std::size_t close = typed.find(L'"', open + 1);
        if (close == std::wstring_view::npos) {
            names.emplace_back(typed.substr(open + 1));  // an unclosed quote runs to the end
            break;
        }
        if (close > open + 1) {
            names.emplace_back(typed.substr(open + 1, close - open - 1));
        }
        open = typed.find(L'"', close + 1);
    }
    return names;
}

std::size_t nameShownAs(const std::vector<std::wstring>& names, std::wstring_view shown)
{
    if (shown.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == shown) {
            return i;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t dot = names[i].find_last_of(L'.');
        if (dot != std::wstring::npos && std::wstring_view(names[i]).substr(0, dot) == shown) {
            return i;
        }
    }
    return 0;
}

std::vector<std::wstring> joinedToFolder(std::wstring_view folder, const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> paths;
    paths.reserve(names.size());
    for (const std::wstring& name : names) {
        paths.push_back(joined(folder, name));
    }
    return paths;
}

}  // namespace flimbrel::win
