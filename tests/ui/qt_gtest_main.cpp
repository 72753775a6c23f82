#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flimbrel"));
    return RUN_ALL_TESTS();
}
