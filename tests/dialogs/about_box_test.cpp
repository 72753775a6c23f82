#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <QMessageBox>
#include <QProxyStyle>

#include "core/texts.h"
#include "ui/about_box.h"
#include "ui/report/error_report.h"
#include "when_modal_opens.h"

using flimbrel::AboutBox;

namespace {

// A desktop style whose dialog buttons carry icons, as some desktops' do.
class IconButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Flimbrel"); }

    void showsTheCreditLineUnderTheProgramsTitle()
    {
        whenModalOpens<AboutBox>([](AboutBox& box) {
            QVERIFY(box.isModal());
            QCOMPARE(box.windowTitle(), "Flimbrel");
            const QList<QLabel*> labels = box.findChildren<QLabel*>();
            QCOMPARE(labels.size(), 1);  // the text alone: no icon beside it
            QCOMPARE(labels.first()->text(), "Flimbrel, by the Flimbrel developers, 2026");
            QVERIFY(labels.first()->wordWrap());
            QVERIFY2(labels.first()->height() < 2 * labels.first()->fontMetrics().lineSpacing(),
                     "a short credit stays on one line");
            const QScreen* screen = box.screen();
            QVERIFY(labels.first()->width() <= screen->geometry().width() / 2);

            const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons.first()->text(), "OK");
            QVERIFY(buttons.first()->isDefault());

            const QRect free = screen->availableGeometry();
            QVERIFY((box.frameGeometry().center() - free.center()).manhattanLength() <= 2);
        });
        flimbrel::showAboutBox(nullptr);
    }

    void aLongTextWrapsAtHalfTheScreen()
    {
        AboutBox box(nullptr);
        auto* label = box.findChild<QLabel*>();
        label->setText(QString("credit ").repeated(200));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(label->width() <= box.screen()->geometry().width() / 2);
        QVERIFY(label->height() > 2 * label->fontMetrics().height());
    }

    void okLooksTheSameAsInTheErrorReport()
    {
        QApplication::setStyle(new IconButtonsStyle);
        flimbrel::ErrorReport::guard([] { throw flimbrel::Exception("Bitmap image is not valid"); });
        QMessageBox* report = flimbrel::ErrorReport::current();
        QVERIFY(report);
        const bool reportIcon = !report->button(QMessageBox::Ok)->icon().isNull();
        report->close();
        AboutBox box(nullptr);
        const bool aboutIcon = !box.findChild<QPushButton*>("okButton")->icon().isNull();
        QCOMPARE(reportIcon, aboutIcon);
    }

    void closes_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("close box") << 0;
    }

    void closes()
    {
        QFETCH(int, key);
        bool closedByThis = false;
        whenModalOpens<AboutBox>([&](AboutBox& box) {
            if (key == 0) {
                box.close();
            } else {
                QTest::keyClick(&box, static_cast<Qt::Key>(key));
            }
            closedByThis = !box.isVisible();
        });
        flimbrel::showAboutBox(nullptr);
        QVERIFY(closedByThis);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
