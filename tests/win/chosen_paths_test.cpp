// How the open dialog's answer becomes the list of full paths handed to the frame list.
#include "win/dialogs/chosen_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/utf16.h"

namespace flimbrel::win {
namespace {

using namespace std::string_literals;  // the answers hold NULs

struct AnswerCase {
    const char* what;
    std::wstring answer;  // the buffer as the dialog leaves it, up to and with its last NUL
    std::vector<std::wstring> paths;
};

const AnswerCase kAnswers[] = {
    {"one file: its path as it stands", L"C:\\frames\\a.bmp\0\0"s, {L"C:\\frames\\a.bmp"}},
    {"one file in a drive's root", L"D:\\a.bmp\0\0"s, {L"D:\\a.bmp"}},
    {"several: the folder and a backslash before each name",
     L"C:\\frames\0b.bmp\0a.bmp\0c.bmp\0\0"s,
     {L"C:\\frames\\b.bmp", L"C:\\frames\\a.bmp", L"C:\\frames\\c.bmp"}},
    {"several in a root: the folder's own backslash is not doubled",
     L"C:\\\0a.bmp\0b.bmp\0\0"s,
     {L"C:\\a.bmp", L"C:\\b.bmp"}},
    {"several on a share",
     L"\\\\server\\share\0a.bmp\0b.bmp\0\0"s,
     {L"\\\\server\\share\\a.bmp", L"\\\\server\\share\\b.bmp"}},
    {"an absolute name among them stands for itself",
     L"C:\\frames\0a.bmp\0D:\\other\\x.bmp\0\\\\server\\s\\y.bmp\0\\root.bmp\0b.bmp\0\0"s,
     {L"C:\\frames\\a.bmp", L"D:\\other\\x.bmp", L"\\\\server\\s\\y.bmp", L"\\root.bmp",
      L"C:\\frames\\b.bmp"}},
    {"a drive-relative name is not absolute",
     L"C:\\frames\0a.bmp\0D:x.bmp\0\0"s,
     {L"C:\\frames\\a.bmp", L"C:\\frames\\D:x.bmp"}},
    {"the same name twice is kept twice, in order",
     L"C:\\f\0a.bmp\0a.bmp\0\0"s,
     {L"C:\\f\\a.bmp", L"C:\\f\\a.bmp"}},
    {"names outside any ANSI code page",
     L"C:\\\u65e5\u672c\0\u0436\u0443\u043a.bmp\0\U0001F600.bmp\0\0"s,
     {L"C:\\\u65e5\u672c\\\u0436\u0443\u043a.bmp", L"C:\\\u65e5\u672c\\\U0001F600.bmp"}},
    {"nothing", L"\0\0"s, {}},
    {"a buffer that lost its last NUL gives what it holds",
     L"C:\\f\0a.bmp\0b.bmp"s,
     {L"C:\\f\\a.bmp", L"C:\\f\\b.bmp"}},
};

TEST(ChosenPaths, AnswerBecomesFullPathsInTheDialogsOrder)
{
    for (const AnswerCase& row : kAnswers) {
        EXPECT_EQ(chosenPaths(row.answer), row.paths) << row.what;
    }
}

TEST(ChosenPaths, ReadsNoFurtherThanTheBuffer)
{
    // What lies after the double NUL is an older, longer answer the buffer still holds.
    const std::wstring buffer = L"C:\\f\0a.bmp\0\0old.bmp\0\0"s;
    EXPECT_EQ(chosenPaths(buffer), (std::vector<std::wstring>{L"C:\\f\\a.bmp"}));
}

TEST(ChosenPaths, FolderOfTheAnswerIsTheOneToMakeCurrent)
{
    const struct {
        const char* what;
        std::wstring answer;
        std::wstring folder;
    } rows[] = {
        {"one file", L"C:\\frames\\a.bmp\0\0"s, L"C:\\frames"},
        {"one file in a root keeps the root's backslash", L"C:\\a.bmp\0\0"s, L"C:\\"},
        {"one file on a share", L"\\\\server\\share\\a.bmp\0\0"s, L"\\\\server\\share"},
        {"several: the folder as the dialog gives it", L"C:\\frames\0a.bmp\0b.bmp\0\0"s, L"C:\\frames"},
        {"several in a root", L"C:\\\0a.bmp\0b.bmp\0\0"s, L"C:\\"},
        {"a bare name has none", L"a.bmp\0\0"s, L""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(answerFolder(row.answer), row.folder) << row.what;
    }
}

struct NameBoxCase {
    const char* what;
    std::wstring typed;
    std::vector<std::wstring> names;
};

const NameBoxCase kNameBoxes[] = {
    {"one name as typed, spaces and all", L"my frame.bmp", {L"my frame.bmp"}},
    {"several quoted", L"\"b.bmp\" \"a.bmp\"", {L"b.bmp", L"a.bmp"}},
    {"quoted names with spaces", L"\"my frame.bmp\" \"x y.bmp\"", {L"my frame.bmp", L"x y.bmp"}},
    {"an unclosed quote runs to the end", L"\"a.bmp\" \"b.b", {L"a.bmp", L"b.b"}},
    {"empty quotes name nothing", L"\"\" \"a.bmp\"", {L"a.bmp"}},
    {"nothing typed", L"", {}},
};

TEST(ChosenPaths, NameBoxTextGivesTheNames)
{
    for (const NameBoxCase& row : kNameBoxes) {
        EXPECT_EQ(namesInNameBox(row.typed), row.names) << row.what;
    }
}

TEST(ChosenPaths, FileUnderTheCursorIsFoundAmongTheNames)
{
    const std::vector<std::wstring> names = {L"a.bmp", L"b.bmp", L"b", L"c.d.bmp"};
    const struct {
        const char* what;
        std::wstring shown;
        std::size_t index;
    } rows[] = {
        {"shown as named", L"b.bmp", 1},
        {"a name without extension is itself, before any stem", L"b", 2},
        {"extensions hidden: the stem before the last dot", L"c.d", 3},
        {"nothing focused: the first", L"", 0},
        {"a label that matches nothing: the first", L"zzz", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nameShownAs(names, row.shown), row.index) << row.what;
    }
}

TEST(ChosenPaths, RebuiltSelectionJoinsNamesAsTheAnswerDoes)
{
    EXPECT_EQ(joinedToFolder(L"C:\\f", namesInNameBox(L"\"a.bmp\" \"E:\\b.bmp\"")),
              (std::vector<std::wstring>{L"C:\\f\\a.bmp", L"E:\\b.bmp"}));
    EXPECT_EQ(joinedToFolder(L"C:\\", {L"a.bmp"}), (std::vector<std::wstring>{L"C:\\a.bmp"}));
}

TEST(WideText, RoundTripsNamesOutsideTheAnsiCodePage)
{
    const std::string utf8 = "C:\\\xe6\x97\xa5\xe6\x9c\xac\\\xd0\xb6.bmp \xf0\x9f\x98\x80";
    const std::wstring utf16 = L"C:\\\u65e5\u672c\\\u0436.bmp \U0001F600";
    EXPECT_EQ(widen(utf8), utf16);
    EXPECT_EQ(narrow(utf16), utf8);
    EXPECT_EQ(widen(""), L"");
    EXPECT_EQ(narrow(L""), "");
}

}  // namespace
}  // namespace flimbrel::win
