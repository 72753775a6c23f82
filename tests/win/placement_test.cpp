// Where the open dialog goes: centred across the free area, a third of the way down it.
#include "win/dialogs/placement.h"

#include <gtest/gtest.h>

namespace flimbrel::win {
namespace {

struct PlacementCase {
    const char* what;
    SIZE window;
    RECT freeArea;
    POINT topLeft;
};

const PlacementCase kPlacements[] = {
    {"a plain screen", {600, 300}, {0, 0, 1920, 1040}, {660, 246}},
    {"a task bar on the left and top moves the free area", {600, 300}, {60, 40, 1920, 1080}, {690, 286}},
    {"a monitor left of the primary one", {400, 200}, {-1280, 0, 0, 1024}, {-840, 274}},
    {"a monitor above the primary one", {400, 200}, {0, -900, 1600, 0}, {600, -667}},
    {"odd leftovers round towards the top left", {101, 100}, {0, 0, 1000, 801}, {449, 233}},
    {"a window exactly the size of the area", {800, 600}, {100, 50, 900, 650}, {100, 50}},
    {"a window larger than the area sticks out evenly", {1200, 900}, {0, 0, 1000, 600}, {-100, -100}},
};

TEST(Placement, CentredAcrossAndAThirdOfTheWayDown)
{
    for (const PlacementCase& row : kPlacements) {
        const POINT got = thirdOfTheWayDown(row.window, row.freeArea);
        EXPECT_EQ(got.x, row.topLeft.x) << row.what;
        EXPECT_EQ(got.y, row.topLeft.y) << row.what;
    }
}

TEST(Placement, WorkAreaOfNoWindowIsThePrimaryMonitors)
{
    RECT primary = {};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0));
    const RECT got = workAreaOf(nullptr);
    EXPECT_EQ(got.left, primary.left);
    EXPECT_EQ(got.top, primary.top);
    EXPECT_EQ(got.right, primary.right);
    EXPECT_EQ(got.bottom, primary.bottom);
}

}  // namespace
}  // namespace flimbrel::win
