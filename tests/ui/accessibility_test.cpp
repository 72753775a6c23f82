// What a screen reader says for each control, read through Qt's accessibility interface.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include "tests/ui/ui_test_support.h"

namespace flimbrel::test {
namespace {

struct Spoken {
    const char* control;
    QAccessible::Role role;
    const char* name;
};

// The two lists lie on one another: the visible one is named by its label, the one beneath
// (still a tab stop) says what it holds.
const Spoken kControls[] = {
    {"ListBox2", QAccessible::List, "BMP's List:"},
    {"ListBox1", QAccessible::List, "BMP's List: full paths"},
    {"TrackBar1", QAccessible::Slider, "Frequency:"},
    {"ProgressBar1", QAccessible::ProgressBar, "Progress"},
    {"Image1", QAccessible::Graphic, "Frame"},
    {"Button1", QAccessible::Button, "Play"},
    {"Button2", QAccessible::Button, "Stop"},
    {"Button3", QAccessible::Button, "Delete Selected"},
    {"RadioButton1", QAccessible::CheckBox, "Loop"},
};

TEST(Accessibility, EveryControlHasARoleAndAName)
{
    WindowFixture window;
    for (const Spoken& c : kControls) {
        SCOPED_TRACE(c.control);
        QAccessibleInterface* control =
            QAccessible::queryAccessibleInterface(window.control<QWidget>(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->role(), c.role);
        EXPECT_EQ(control->text(QAccessible::Name).toStdString(), c.name);
    }
}

TEST(Accessibility, LabelsAreTiedToTheControlsTheyName)
{
    WindowFixture window;
    const struct {
        const char* label;
        const char* control;
    } pairs[] = {{"Label1", "ListBox2"}, {"Label2", "TrackBar1"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.label);
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(window.control<QLabel>(pair.label));
        const auto named = label->relations(QAccessible::Labelled);
        ASSERT_EQ(named.size(), 1);
        EXPECT_EQ(named.first().first->object(), window.control<QWidget>(pair.control));
    }
}

TEST(Accessibility, TheSliderAndTheBarSayTheirValues)
{
    WindowFixture window;
    QAccessibleInterface* slider =
        QAccessible::queryAccessibleInterface(window.control<QWidget>("TrackBar1"));
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 12);
    EXPECT_EQ(slider->valueInterface()->minimumValue().toInt(), 2);
    EXPECT_EQ(slider->valueInterface()->maximumValue().toInt(), 20);
    QAccessibleInterface* bar =
        QAccessible::queryAccessibleInterface(window.control<QWidget>("ProgressBar1"));
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
}

// Each drop-down item is heard by its caption; its shortcut, shown after a tab, is its key
// binding. Reached the way a screen reader walks: from the menu bar through each menu.
TEST(Accessibility, MenuItemsSayTheirCaptionsAndGiveTheirShortcutsAsKeyBindings)
{
    WindowFixture window;
    const struct {
        int menu;
        int item;
        const char* name;
        const char* keys;
    } items[] = {
        // clang-format off
        {0, 0, "Reset Program", "F1"},
        {0, 1, "Exit", "Esc"},
        {1, 0, "Load BMP's", "Ctrl+Z"},
        {1, 1, "Play", "Ctrl+A"},
        {1, 2, "Stop", "Ctrl+S"},
        // clang-format on
    };
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.control<QMenuBar>("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    for (const auto& expected : items) {
        SCOPED_TRACE(expected.name);
        QAccessibleInterface* title = bar->child(expected.menu);
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title->childCount(), 1);
        QAccessibleInterface* menu = title->child(0);
        QAccessibleInterface* item = menu->child(expected.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), expected.name);
        EXPECT_EQ(item->text(QAccessible::Accelerator).toStdString(), expected.keys);
        EXPECT_EQ(item->parent()->object(), menu->object());
        EXPECT_EQ(menu->indexOfChild(item), expected.item);
        QAccessibleActionInterface* actions = item->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                  QStringList{QString::fromLatin1(expected.keys)});
    }
    // About stands on the bar with no shortcut: Qt's own item, named as it is.
    EXPECT_EQ(bar->child(2)->text(QAccessible::Name), "About");
}

// Pressed by a screen reader, an item runs its command as a click would.
TEST(Accessibility, PressingAMenuItemRunsItsCommand)
{
    WindowFixture window;
    window.form().loadSelection({"/f/a.bmp"});
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.control<QMenuBar>("MainMenu1"));
    QAccessibleInterface* reset = bar->child(0)->child(0)->child(0);
    ASSERT_EQ(reset->text(QAccessible::Name), "Reset Program");
    reset->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press comes back at once; the command follows on the event loop.
    EXPECT_EQ(window.form().frames().count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.form().frames().count() == 0; }));
}

}  // namespace
}  // namespace flimbrel::test
