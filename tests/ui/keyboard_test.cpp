// The keyboard alone reaches everything the mouse does, and keys never move the window's
// client area behind the user's back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "tests/ui/ui_test_support.h"

namespace flimbrel::test {
namespace {

void pressOnFocus(Qt::Key key)
{
    QWidget* target =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.form()));
    }
    WindowFixture window;
};

TEST_F(KeyboardTest, ScrollingKeysOnAnEmptyListLeaveTheClientAreaWhereItIs)
{
    // Small enough for scroll bars: a key the empty list cannot use must not scroll them.
    window.form().resize(200, 300);
    QTest::qWait(20);
    auto* area = window.control<QScrollArea>("ClientArea");
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    window.control<QWidget>("ListBox2")->setFocus();
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End, Qt::Key_Right}) {
        pressOnFocus(key);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << QKeySequence(key).toString().toStdString();
    }
}

TEST_F(KeyboardTest, F10OpensTheMenuBarAndTheArrowsReachAbout)
{
    // About has no shortcut: the menu bar is its only road, so the keyboard must walk it.
    window.control<QWidget>("ListBox2")->setFocus();
    pressOnFocus(Qt::Key_F10);
    auto* bar = window.control<QMenuBar>("MainMenu1");
    ASSERT_NE(bar->activeAction(), nullptr) << "F10 did not reach the menu bar";
    EXPECT_EQ(bar->activeAction(), window.control<QMenu>("File1")->menuAction());

    pressOnFocus(Qt::Key_Right);
    pressOnFocus(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), window.control<QAction>("About1"));
    QString shown;
    QTimer::singleShot(300, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->windowTitle();
            box->close();
        }
    });
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(shown, "Flimbrel") << "Return on About showed no About box";
}

TEST_F(KeyboardTest, EscapeLeavesTheMenuBarAndTheFocusReturns)
{
    QWidget* list = window.control<QWidget>("ListBox2");
    list->setFocus();
    pressOnFocus(Qt::Key_F10);
    pressOnFocus(Qt::Key_Escape);  // closes the open menu
    QTest::keyClick(window.control<QMenuBar>("MainMenu1"), Qt::Key_Escape);
    EXPECT_EQ(window.control<QMenuBar>("MainMenu1")->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(window.form().isVisible()) << "Esc in the menu must not end the program";
}

}  // namespace
}  // namespace flimbrel::test
