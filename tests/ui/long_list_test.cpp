// A long list in the two list boxes: whole and exact at once, rows laid out from the event loop,
// selections of many rows made as ranges, and the right rows kept, deleted and reset.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/sequencer.h"
#include "tests/ui/ui_test_support.h"
#include "ui/window/list_box.h"

namespace flimbrel::test {
namespace {

constexpr int kLong = 200000;

std::string nameOf(int i) { return "frame_" + std::to_string(i) + ".bmp"; }

// Paths in a few folders, so that a name is never the path with a fixed head cut off.
std::vector<std::string> longList()
{
    std::vector<std::string> paths;
    paths.reserve(kLong);
    for (int i = 0; i < kLong; ++i)
        paths.push_back("/anim/take" + std::to_string(i % 7) + "/" + nameOf(i));
    return paths;
}

// Runs the event loop until `done`; false if it never comes (a generous bound, not a timing).
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

class LongListTest : public ::testing::Test {
protected:
    ListBox* paths() { return window.control<ListBox>("ListBox1"); }
    ListBox* names() { return window.control<ListBox>("ListBox2"); }
    // Both boxes show exactly `expected`: the full paths and their bare names, row by row.
    void expectRows(const std::vector<std::string>& expected, const std::vector<int>& rows)
    {
        ASSERT_EQ(paths()->count(), static_cast<int>(expected.size()));
        ASSERT_EQ(names()->count(), static_cast<int>(expected.size()));
        for (int row : rows) {
            const std::string& path = expected[static_cast<std::size_t>(row)];
            EXPECT_EQ(paths()->text(row).toStdString(), path) << "row " << row;
            EXPECT_EQ(names()->text(row).toStdString(), path.substr(path.rfind('/') + 1)) << "row " << row;
        }
    }
    bool laidOut(ListBox* box, int row) { return box->visualRect(box->indexOfRow(row)).isValid(); }

    WindowFixture window;
};

TEST_F(LongListTest, LoadsWholeAndExactAtOnceAndPlaybackCountsEveryFrame)
{
    std::vector<std::string> chosen = longList();
    // The first frames are real files: at speed 20 they last a second, should the machine stall
    // between Play and Stop.
    for (std::size_t i = 0; i < 50; ++i)
        chosen[i] =
            window.writeFrame("f" + std::to_string(i) + ".bmp", 4, 4, 0xff102030u + static_cast<QRgb>(i));
    const std::vector<std::string> expected = chosen;
    window.control<QSlider>("TrackBar1")->setValue(20);

    window.form().loadSelection(std::move(chosen));
    // No event has run yet: the list and the boxes' rows are complete already.
    EXPECT_EQ(window.form().frames().paths(), expected);
    expectRows(expected, {0, 1, 2, 3, kLong / 2, kLong - 1});
    window.command("Button1");
    EXPECT_EQ(window.form().sequencer().FrameCount(), kLong);
    window.command("Button2");

    // The rows are laid out from the event loop, down to the last one, which End then reaches.
    ASSERT_TRUE(waitFor([&] { return laidOut(names(), kLong - 1) && laidOut(paths(), kLong - 1); }));
    names()->setFocus();
    QTest::keyClick(names(), Qt::Key_End);
    EXPECT_EQ(names()->currentIndex().row(), kLong - 1);
    EXPECT_TRUE(names()->viewport()->rect().contains(names()->visualRect(names()->indexOfRow(kLong - 1))));
    EXPECT_EQ(closeErrorReport(), "");
}

TEST_F(LongListTest, DeleteSelectedOfScatteredRowsKeepsTheOthersInOrder)
{
    const std::vector<std::string> all = longList();
    window.form().loadSelection(all);
    struct Range {
        int first;
        int last;
    };
    const Range selected[] = {{0, 0}, {5, 9}, {1000, 1999}, {kLong / 2, kLong / 2}, {kLong - 3, kLong - 1}};
    for (const Range& range : selected)
        names()->selectionModel()->select(
            QItemSelection(names()->indexOfRow(range.first), names()->indexOfRow(range.last)),
            QItemSelectionModel::Select);
    std::vector<std::string> kept;
    for (int i = 0; i < kLong; ++i) {
        const bool doomed = std::any_of(std::begin(selected), std::end(selected),
                                        [i](const Range& r) { return i >= r.first && i <= r.last; });
        if (!doomed)
            kept.push_back(all[static_cast<std::size_t>(i)]);
    }

    window.command("Button3");

    EXPECT_EQ(window.form().frames().paths(), kept);
    const int last = static_cast<int>(kept.size()) - 1;
    expectRows(kept, {0, 3, 4, 5, 994, 995, 996, last / 2, last});
    EXPECT_TRUE(names()->selectedRanges().empty());
}

TEST_F(LongListTest, ShiftEndSelectsEveryRowAsOneRangeAndDeleteSelectedEmptiesBothBoxes)
{
    window.form().loadSelection(longList());
    // End goes to the last row laid out so far: a person sees the list fill before pressing it.
    ASSERT_TRUE(waitFor([&] { return laidOut(names(), kLong - 1); }));
    names()->setFocus();
    names()->setCurrentIndex(names()->indexOfRow(0));
    QTest::keyClick(names(), Qt::Key_End, Qt::ShiftModifier);
    const std::vector<RowRange> ranges = names()->selectedRanges();
    ASSERT_EQ(ranges.size(), 1U);
    EXPECT_EQ(ranges[0].first, 0);
    EXPECT_EQ(ranges[0].last, kLong - 1);

    window.command("Button3");

    EXPECT_EQ(window.form().frames().count(), 0);
    EXPECT_EQ(paths()->count(), 0);
    EXPECT_EQ(names()->count(), 0);
}

TEST_F(LongListTest, ShiftClickSelectsTheRowsBetweenExactly)
{
    window.form().loadSelection(longList());
    // Until the last row has its place the box shows no row and takes no click.
    ASSERT_TRUE(waitFor([&] { return laidOut(names(), kLong - 1); }));
    struct Case {
        int from;
        int to;
    } cases[] = {{2, 6}, {6, 2}, {3, 3}, {0, 1}};
    for (const Case& c : cases) {
        const auto centre = [&](int row) { return names()->visualRect(names()->indexOfRow(row)).center(); };
        QTest::mouseClick(names()->viewport(), Qt::LeftButton, {}, centre(c.from));
        QTest::mouseClick(names()->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(c.to));
        std::vector<int> expected;
        for (int row = std::min(c.from, c.to); row <= std::max(c.from, c.to); ++row)
            expected.push_back(row);
        EXPECT_EQ(names()->selectedRows(), expected) << c.from << " to " << c.to;
    }
}

TEST_F(LongListTest, ResetEmptiesBothBoxesAndTheListTakesANewLoad)
{
    window.form().loadSelection(longList());
    names()->selectAll();

    window.command("ResetProgram1");

    EXPECT_EQ(window.form().frames().count(), 0);
    EXPECT_EQ(paths()->count(), 0);
    EXPECT_EQ(names()->count(), 0);
    EXPECT_TRUE(names()->selectedRanges().empty());
    // The removed paths are freed from the event loop, a slice a pass, until none is left.
    EXPECT_FALSE(window.form().freeing().empty());
    ASSERT_TRUE(waitFor([&] { return window.form().freeing().empty(); }));
    window.form().loadSelection({"/x/A.bmp", "/y/B.bmp"});
    expectRows({"/x/A.bmp", "/y/B.bmp"}, {0, 1});
}

TEST_F(LongListTest, ScrollingStopsOnWholeRows)
{
    window.form().loadSelection(longList());
    ASSERT_TRUE(waitFor([&] { return laidOut(names(), kLong - 1); }));
    QScrollBar* bar = names()->verticalScrollBar();
    const int row = names()->rowHeight();
    for (int wanted : {row * 7 + 1, row * 7 + row / 2 + 1, row * 300 - 1, bar->maximum() / 2}) {
        bar->setValue(wanted);
        EXPECT_EQ(bar->value() % row, 0) << wanted;
        const QModelIndex top = names()->indexAt(QPoint(1, 0));
        EXPECT_EQ(names()->visualRect(top).top(), 0) << wanted;
    }
}

}  // namespace
}  // namespace flimbrel::test
