// Where Tab and Shift+Tab take the keyboard focus: every stop is a control the user sees
// take the focus; the scroll area around the controls is never one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include "tests/ui/ui_test_support.h"

namespace flimbrel::test {
namespace {

// The stops in Tab order; Shift+Tab walks it backwards, and both wrap round.
const char* const kStops[] = {"ListBox2", "ListBox1", "TrackBar1",   "Button1",
                              "Button2",  "Button3",  "RadioButton1"};

QString focused()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "(none)";
}

TEST(FocusChain, TabVisitsEachControlInOrderAndWraps)
{
    WindowFixture window;
    window.form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.form()));
    window.control<QWidget>("ListBox2")->setFocus();
    const std::size_t count = std::size(kStops);
    for (std::size_t i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused().toStdString(), kStops[(i + 1) % count]) << "Tab from " << kStops[i];
    }
    for (std::size_t i = count; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(focused().toStdString(), kStops[(i - 1) % count]) << "Shift+Tab from " << kStops[i % count];
    }
}

TEST(FocusChain, TheScrollAreaAroundTheControlsTakesNoFocus)
{
    // Holding the focus unseen, it would scroll the client area on PageDown.
    WindowFixture window;
    auto* area = window.control<QScrollArea>("ClientArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace flimbrel::test
