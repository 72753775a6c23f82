#include "core/frame_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/texts.h"

namespace flimbrel {
namespace {

struct NameCase {
    const char* path;
    const char* name;
};

TEST(FileNamePart, PosixTakesTheTextAfterTheLastSlash)
{
    const NameCase cases[] = {
        {"/home/ann/anim/A.bmp", "A.bmp"},
        {"A.bmp", "A.bmp"},
        {"/home/ann/anim/", ""},
        {"/", ""},
        {"", ""},
        // A colon and a backslash are ordinary file-name characters here.
        {"/tmp/c:frame.bmp", "c:frame.bmp"},
        {"/tmp/back\\slash.bmp", "back\\slash.bmp"},
        {"rel/dir/B.bmp", "B.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNamePart(c.path, PathStyle::Posix), c.name) << "path: " << c.path;
}

TEST(FileNamePart, WindowsTakesTheTextAfterTheLastBackslashOrColon)
{
    const NameCase cases[] = {
        {"C:\\Users\\ann\\anim\\A.bmp", "A.bmp"},
        {"A.bmp", "A.bmp"},
        {"C:\\anim\\", ""},
        {"C:", ""},
        {"", ""},
        // A drive colon with no backslash after it: the file name alone.
        {"C:A.bmp", "A.bmp"},
        {"\\\\server\\share\\B.bmp", "B.bmp"},
        {"anim\\sub:stream.bmp", "stream.bmp"},
        // A slash is an ordinary character in the rule.
        {"C:\\anim/A.bmp", "anim/A.bmp"},
        // In the double-byte code page of old, this character's second byte was a backslash;
        // in UTF-8 no byte of a multi-byte character is one.
        {"C:\\\u8868\\\u8868.bmp", "\u8868.bmp"},
        {"D:\\Bilder\\\u00e4rger.bmp", "\u00e4rger.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNamePart(c.path, PathStyle::Windows), c.name) << "path: " << c.path;
}

// The lists below hold POSIX paths whatever the platform.
FrameList loaded(std::vector<std::string> paths)
{
    FrameList list(PathStyle::Posix);
    list.loadSelection(paths);
    return list;
}

// The paths of `all` that are not in `kept`, in order: what a deletion hands back.
std::vector<std::string> without(const std::vector<std::string>& all, const std::vector<std::string>& kept)
{
    std::vector<std::string> rest;
    std::copy_if(all.begin(), all.end(), std::back_inserter(rest), [&](const std::string& path) {
        return std::find(kept.begin(), kept.end(), path) == kept.end();
    });
    return rest;
}

TEST(FrameList, LoadKeepsOrderAndShowsBareNames)
{
    auto list = loaded({"/d/C.bmp", "/d/A.bmp", "/e/A.bmp"});
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.paths(), (std::vector<std::string>{"/d/C.bmp", "/d/A.bmp", "/e/A.bmp"}));
    EXPECT_EQ(list.names(), (std::vector<std::string>{"C.bmp", "A.bmp", "A.bmp"}));
}

TEST(FrameList, WindowsListShowsNamesAfterBackslashesAndDriveColons)
{
    FrameList list(PathStyle::Windows);
    list.loadSelection({"C:\\anim\\A.bmp", "D:B.bmp", "/e/C.bmp"});
    EXPECT_EQ(list.names(), (std::vector<std::string>{"A.bmp", "B.bmp", "/e/C.bmp"}));
}

TEST(FrameList, SecondLoadReplacesBothListsAndHandsBackTheOldPaths)
{
    auto list = loaded({"/d/A.bmp", "/d/B.bmp", "/d/C.bmp"});
    const DiscardedPaths old = list.loadSelection({"/x/Z.bmp"});
    EXPECT_EQ(list.paths(), (std::vector<std::string>{"/x/Z.bmp"}));
    EXPECT_EQ(list.names(), (std::vector<std::string>{"Z.bmp"}));
    EXPECT_EQ(old, (std::vector<std::string>{"/d/A.bmp", "/d/B.bmp", "/d/C.bmp"}));
}

TEST(FrameList, LoadTakesThePathsOverWithoutCopyingTheirText)
{
    // A copy of a million paths holds the window for longer than a screen refresh.
    std::vector<std::string> chosen;
    for (int i = 0; i < 3; ++i)
        chosen.push_back("/a/folder/with/a/name/too/long/to/fit/in/a/string/itself/" + std::to_string(i) +
                         ".bmp");
    const std::vector<const char*> texts = {chosen[0].data(), chosen[1].data(), chosen[2].data()};
    FrameList list(PathStyle::Posix);
    list.loadSelection(std::move(chosen));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.pathAt(i).data(), texts[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(list.nameAt(i), std::to_string(i) + ".bmp");
    }
}

TEST(FrameList, DeleteSelectedKeepsFullPathsOfTheRest)
{
    const std::vector<std::string> five{"/d/0.bmp", "/d/1.bmp", "/d/2.bmp", "/d/3.bmp", "/d/4.bmp"};
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::vector<std::string> remaining;
    } cases[] = {
        {"nothing selected", {}, five},
        {"all selected", {0, 1, 2, 3, 4}, {}},
        {"scattered", {3, 0, 4}, {"/d/1.bmp", "/d/2.bmp"}},
        {"one in the middle", {2}, {"/d/0.bmp", "/d/1.bmp", "/d/3.bmp", "/d/4.bmp"}},
        {"duplicates and strays ignored",
         {1, 1, -1, 5, 99},
         {"/d/0.bmp", "/d/2.bmp", "/d/3.bmp", "/d/4.bmp"}},
    };
    for (const auto& c : cases) {
        auto list = loaded(five);
        const DiscardedPaths removed = list.deleteSelected(c.selected);
        EXPECT_EQ(list.paths(), c.remaining) << c.what;
        EXPECT_EQ(removed, without(five, c.remaining)) << c.what;
        ASSERT_EQ(list.names().size(), list.paths().size()) << c.what;
        for (size_t i = 0; i < list.paths().size(); ++i)
            EXPECT_EQ(list.names()[i], fileNamePart(list.paths()[i], PathStyle::Posix)) << c.what;
    }
}

TEST(FrameList, DeleteSelectedRangesKeepsTheGapsBetweenThem)
{
    const std::vector<std::string> five{"/d/0.bmp", "/d/1.bmp", "/d/2.bmp", "/d/3.bmp", "/d/4.bmp"};
    struct Case {
        const char* what;
        std::vector<RowRange> selected;
        std::vector<std::string> remaining;
    } cases[] = {
        {"none", {}, five},
        {"one in the middle", {{1, 2}}, {"/d/0.bmp", "/d/3.bmp", "/d/4.bmp"}},
        {"all as one range", {{0, 4}}, {}},
        {"all in overlapping pieces", {{2, 4}, {0, 2}}, {}},
        {"out of order and overlapping", {{3, 4}, {0, 0}, {2, 3}}, {"/d/1.bmp"}},
        {"a range inside another", {{1, 3}, {2, 2}}, {"/d/0.bmp", "/d/4.bmp"}},
        {"clamped to the list", {{-5, 0}, {4, 99}}, {"/d/1.bmp", "/d/2.bmp", "/d/3.bmp"}},
        {"backwards, before and past the list ignored", {{3, 2}, {-3, -1}, {5, 9}}, five},
    };
    for (const auto& c : cases) {
        auto list = loaded(five);
        const DiscardedPaths removed = list.deleteSelected(c.selected);
        EXPECT_EQ(list.paths(), c.remaining) << c.what;
        EXPECT_EQ(removed, without(five, c.remaining)) << c.what;
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(list.nameAt(i), fileNamePart(list.pathAt(i), PathStyle::Posix)) << c.what;
    }
}

TEST(FrameList, PathOrNameOutsideTheListIsAnIndexError)
{
    auto list = loaded({"/d/A.bmp", "/d/B.bmp"});
    EXPECT_EQ(list.pathAt(1), "/d/B.bmp");
    EXPECT_EQ(list.nameAt(1), "B.bmp");
    for (int bad : {2, -1, 7}) {
        for (auto at : {&FrameList::pathAt, &FrameList::nameAt}) {
            try {
                (list.*at)(bad);
                ADD_FAILURE() << "no error for index " << bad;
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), "List index out of bounds (" + std::to_string(bad) + ")");
            }
        }
    }
    EXPECT_EQ(list.count(), 2);
}

TEST(FrameList, ClearEmptiesBothAndHandsBackThePaths)
{
    auto list = loaded({"/d/A.bmp", "/e/B.bmp"});
    const DiscardedPaths old = list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.names().empty());
    EXPECT_EQ(old, (std::vector<std::string>{"/d/A.bmp", "/e/B.bmp"}));
}

}  // namespace
}  // namespace flimbrel
