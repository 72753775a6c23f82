// What a screen reader says for each control, read through Qt's accessibility interface.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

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

}  // namespace
}  // namespace flimbrel::test
