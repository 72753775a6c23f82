#include "core/sliced_freeing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flimbrel {
namespace {

std::vector<std::string> paths(const std::string& folder, std::size_t count)
{
    std::vector<std::string> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back("/" + folder + "/a path too long to fit in a string itself " + std::to_string(i) +
                       ".bmp");
    return list;
}

TEST(SlicedFreeing, FreesAtMostASliceAPassTheOldestListFirst)
{
    SlicedFreeing freeing;
    const std::size_t first = 2 * SlicedFreeing::kSlice + 5;
    const std::size_t second = 7;
    freeing.add(paths("a", first));
    freeing.add(paths("b", second));
    // Slices: a full, a full, a's last 5, then b whole.
    int calls = 1;
    while (freeing.freeSlice())
        ++calls;
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(freeing.empty());
    EXPECT_FALSE(freeing.freeSlice()) << "nothing left, nothing to do";
}

TEST(SlicedFreeing, AnEmptyListIsNeverQueued)
{
    SlicedFreeing freeing;
    freeing.add({});
    EXPECT_TRUE(freeing.empty());
    freeing.add(paths("a", 1));
    EXPECT_FALSE(freeing.empty());
    EXPECT_FALSE(freeing.freeSlice());
    EXPECT_TRUE(freeing.empty());
    returnFreedMemory();  // safe at any time, here or where it does nothing
}

}  // namespace
}  // namespace flimbrel
