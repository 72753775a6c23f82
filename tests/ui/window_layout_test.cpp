// The main window as built from its layout: every control, the menu, the window itself.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include "tests/ui/ui_test_support.h"
#include "ui/playback/beat_timer.h"
#include "ui/window/decorated_size.h"
#include "ui/window/frame_display.h"
#include "ui/window/list_box.h"

namespace flimbrel::test {
namespace {

struct ControlCase {
    const char* name;
    const char* kind;
    QRect geometry;
    const char* caption;  // nullptr for controls without one
};

// Labels size to their text and list boxes to whole rows, so only their top-left is fixed.
const ControlCase kControls[] = {
    {"Image1", "flimbrel::FrameDisplay", {296, 0, 825, 521}, nullptr},
    {"Label1", "QLabel", {16, 40, 0, 0}, "BMP's List:"},
    {"Label2", "QLabel", {24, 256, 0, 0}, "Frequency:"},
    {"ListBox1", "flimbrel::ListBox", {16, 56, 249, 0}, nullptr},
    {"TrackBar1", "QSlider", {16, 272, 217, 45}, nullptr},
    {"ProgressBar1", "flimbrel::ProgressBar", {24, 352, 209, 25}, nullptr},
    {"Button1", "QPushButton", {80, 392, 75, 25}, "Play"},
    {"Button2", "QPushButton", {160, 392, 75, 25}, "Stop"},
    {"Button3", "QPushButton", {176, 240, 89, 25}, "Delete Selected"},
    {"RadioButton1", "QCheckBox", {24, 328, 97, 17}, "Loop"},
    {"ListBox2", "flimbrel::ListBox", {16, 56, 249, 0}, nullptr},
};

TEST(WindowLayout, EveryControlHasItsKindPlaceAndCaption)
{
    WindowFixture window;
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* widget = window.control<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.kind);
        const QRect actual = widget->geometry();
        EXPECT_EQ(actual.topLeft(), c.geometry.topLeft());
        if (c.geometry.width() > 0) {
            EXPECT_EQ(actual.width(), c.geometry.width());
        }
        if (c.geometry.height() > 0) {
            EXPECT_EQ(actual.height(), c.geometry.height());
        }
        if (!c.caption)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text().toStdString(), c.caption);
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->text().toStdString(), c.caption);
    }
}

TEST(WindowLayout, LabelsShowTheirWholeText)
{
    WindowFixture window;
    for (const char* name : {"Label1", "Label2"}) {
        auto* label = window.control<QLabel>(name);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    }
}

TEST(WindowLayout, TabOrderRunsFromThePathListToTheNameList)
{
    WindowFixture window;
    const char* order[] = {"ListBox1", "TrackBar1", "ProgressBar1", "Button1",
                           "Button2",  "Button3",   "RadioButton1", "ListBox2"};
    const auto isControl = [&](QWidget* widget) {
        return std::find_if(std::begin(order), std::end(order), [&](const char* name) {
                   return widget->objectName() == QLatin1String(name);
               }) != std::end(order);
    };
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        // The chain also passes through the list boxes' viewports and scroll bars.
        QWidget* next = window.control<QWidget>(order[i])->nextInFocusChain();
        while (!isControl(next))
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName().toStdString(), order[i + 1]) << "after " << order[i];
    }
}

TEST(WindowLayout, InitialStateIsEmptyListSpeed12EmptyBarLoopOffDeleteEnabled)
{
    WindowFixture window;
    auto* slider = window.control<QSlider>("TrackBar1");
    EXPECT_EQ(slider->minimum(), 2);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 12);
    EXPECT_EQ(slider->tickInterval(), 2);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    auto* bar = window.control<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(window.control<QCheckBox>("RadioButton1")->isChecked());
    EXPECT_TRUE(window.control<QPushButton>("Button3")->isEnabled());
    EXPECT_EQ(window.control<ListBox>("ListBox1")->count(), 0);
    EXPECT_EQ(window.control<ListBox>("ListBox2")->count(), 0);
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_EQ(window.form().sequencer().FrameCount(), 0);
}

TEST(WindowLayout, TickCountStartsAtZeroAndCountsWhileIdle)
{
    TForm1 form;  // no event loop has run: no tick yet
    EXPECT_EQ(form.sequencer().TickCount(), 0);
    runEventLoop(60);
    form.timer().catchUp();
    // Stopped, ticks come in batches, but every 1 ms beat that passed is counted.
    EXPECT_GE(form.sequencer().TickCount(), 55);
    EXPECT_FALSE(form.sequencer().Playing());
}

TEST(WindowLayout, WindowHasItsCaptionPlaceAndSize)
{
    WindowFixture window;
    EXPECT_EQ(window.form().windowTitle(), "Flimbrel");
    // The outer frame: Qt's headless platform draws a frame of its own, 2 pixels wide.
    EXPECT_EQ(window.form().frameGeometry(), QRect(212, 122, 953, 574));
    EXPECT_EQ(window.form().font().pixelSize(), 11);
}

TEST(WindowLayout, NameListLiesOnThePathListAndTakesTheClicks)
{
    WindowFixture window;
    auto* paths = window.control<ListBox>("ListBox1");
    auto* names = window.control<ListBox>("ListBox2");
    EXPECT_EQ(paths->geometry(), names->geometry());
    window.form().loadSelection({"/frames/a.bmp", "/frames/b.bmp"});
    const QPoint inside = names->geometry().topLeft() + QPoint(20, 4);
    EXPECT_EQ(names->parentWidget()->childAt(inside), names->viewport());
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                      names->visualRect(names->indexOfRow(1)).center());
    EXPECT_EQ(names->selectedRows(), std::vector<int>{1});
    EXPECT_TRUE(paths->selectedRows().empty());
}

TEST(WindowLayout, ListRowsAreAsHighAsTheWindowFontAndShowWholeRows)
{
    WindowFixture window;
    auto* names = window.control<ListBox>("ListBox2");
    window.form().loadSelection({"/f/a.bmp", "/f/b.bmp"});
    const int rowHeight = names->fontMetrics().height();
    EXPECT_EQ(names->font().pixelSize(), 11);
    EXPECT_EQ(names->visualRect(names->indexOfRow(0)).height(), rowHeight);
    EXPECT_EQ(names->viewport()->height() % rowHeight, 0);
    EXPECT_LE(names->height(), 173);
    EXPECT_GT(names->height(), 173 - rowHeight);
}

TEST(WindowLayout, MenuBarHoldsItsItemsWithShortcutTextsNoneDisabledOrChecked)
{
    WindowFixture window;
    struct MenuItem {
        const char* menu;
        const char* action;
        const char* text;
    };
    // clang-format off
    const MenuItem items[] = {
        {"File1", "ResetProgram1", "Reset Program\tF1"},
        {"File1", "Exit1", "Exit\tEsc"},
        {"Animation1", "LoadBMPs1", "Load BMP's\tCtrl+Z"},
        {"Animation1", "Start1", "Play\tCtrl+A"},
        {"Animation1", "Stop1", "Stop\tCtrl+S"},
    };
    // clang-format on
    for (const MenuItem& item : items) {
        auto* menu = window.control<QMenu>(item.menu);
        auto* action = window.control<QAction>(item.action);
        ASSERT_NE(action, nullptr) << item.action;
        EXPECT_TRUE(menu->actions().contains(action)) << item.action;
        EXPECT_EQ(action->text().toStdString(), item.text);
        EXPECT_TRUE(action->isEnabled()) << item.action;
        EXPECT_FALSE(action->isCheckable()) << item.action;
    }
    auto* bar = window.control<QMenuBar>("MainMenu1");
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[0]->text(), "File");
    EXPECT_EQ(bar->actions()[1]->text(), "Animation");
    EXPECT_EQ(bar->actions()[2], window.control<QAction>("About1"));
    EXPECT_EQ(bar->actions()[2]->menu(), nullptr);
}

TEST(WindowLayout, ResizingMovesNothingAndScrollBarsFollowTheControlsLeftOfTheImage)
{
    WindowFixture window;
    auto* area = window.control<QScrollArea>("ClientArea");
    auto* stop = window.control<QPushButton>("Button2");
    const QRect stopPlace = stop->geometry();

    window.form().resize(600, 500);
    QTest::qWait(20);
    EXPECT_EQ(stop->geometry(), stopPlace);
    // The image reaches far past 600 pixels, yet it never asks for a scroll bar.
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    window.form().resize(200, 300);
    QTest::qWait(20);
    EXPECT_EQ(stop->geometry(), stopPlace);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
}

// The client area gives up the frame a window manager tells, except where what it tells holds
// an invisible shadow.
TEST(WindowLayout, OnlyAVisibleFrameComesOutOfTheClientArea)
{
    const struct {
        const char* manager;
        QMargins told;
        QMargins visible;
    } cases[] = {
        {"Openbox", {1, 21, 1, 1}, {1, 21, 1, 1}},
        {"Xfwm4", {4, 26, 4, 4}, {4, 26, 4, 4}},
        {"", {2, 20, 2, 2}, {2, 20, 2, 2}},  // a manager that gives no name
        // Weston's 38 pixels a side are 32 of shadow and 6 of border; its 59 at the top hold the title bar.
        {"Weston WM", {38, 59, 38, 38}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manager);
        EXPECT_EQ(visibleFrameMargins(c.told, QString::fromLatin1(c.manager)), c.visible);
    }
}

}  // namespace
}  // namespace flimbrel::test
