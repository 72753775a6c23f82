#include "ui/report/error_report.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <string>

#include "core/texts.h"
#include "engine/report_scheduler.h"
#include "engine/report_text.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

QPointer<QMessageBox> openReport;

// A drag in progress (the speed slider's thumb, a pressed button) would otherwise go on
// under the modal report and finish with a jump or a click the user never meant.
void cancelMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* slider = qobject_cast<QAbstractSlider*>(widget); slider && slider->isSliderDown())
            slider->setSliderDown(false);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isDown())
            button->setDown(false);
    }
}

// The widest a word may be: Qt's message box wraps its text to about this width, but cannot
// break a word, and a wider one would push the box past the screen's edges.
int widestWord(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    return std::min(screenWidth / 2, 500);
}

QString fitWord(const QString& word, const QFontMetrics& metrics, int maxWidth)
{
    if (metrics.horizontalAdvance(word) <= maxWidth)
        return word;
    const qsizetype slash = word.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        const QString tail = word.mid(slash);
        const int headRoom = maxWidth - metrics.horizontalAdvance(tail);
        if (headRoom >= maxWidth / 4)
            return metrics.elidedText(word.left(slash), Qt::ElideRight, headRoom) + tail;
    }
    return metrics.elidedText(word, Qt::ElideMiddle, maxWidth);
}

// The text as the box shows it: a word too wide for the screen (a long path) loses its
// middle, keeping its start and, whole where it fits, its file name and final period.
QString fitToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    QString fitted;
    fitted.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        const bool space = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == space)
            ++end;
        const QString run = text.mid(start, end - start);
        fitted += space ? run : fitWord(run, metrics, maxWidth);
        start = end;
    }
    return fitted;
}

}  // namespace

QString ErrorReport::textFor(std::string_view message) { return QString::fromStdString(reportText(message)); }

QMessageBox* ErrorReport::current() { return openReport.data(); }

void ErrorReport::reportCurrentError() noexcept { report(false); }

void ErrorReport::reportCurrentErrorAndWait() noexcept { report(true); }

void ErrorReport::report(bool wait) noexcept
{
    try {
        cancelMouseCapture();
        const std::optional<TickFailure> failure = currentFailure();
        // Due ticks keep failing while a report is up; one report is enough.
        if (!failure || openReport)
            return;
        show(textFor(failure->text), {}, wait);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to show.
    }
}

void ErrorReport::tickEnded(ReportScheduler& pacing, bool failed) noexcept
{
    try {
        std::optional<TickFailure> failure;
        if (failed) {
            failure = currentFailure();
            if (failure)
                failure->text = textFor(failure->text).toStdString();
        }
        // While a report or any other modal window is up (the open dialog, the About box),
        // failures are gathered: the user is busy there, and is told once it closes.
        const bool userBusy = openReport != nullptr || QApplication::activeModalWidget() != nullptr;
        const auto gathered = pacing.afterTick(failure ? &*failure : nullptr, pacing.now(), userBusy);
        // Nothing shown leaves the user's drag alone.
        if (!gathered)
            return;
        cancelMouseCapture();
        const QString first = QString::fromStdString(gathered->first.text);
        if (gathered->more.empty() && gathered->notListed == 0)
            show(first, {}, false);
        else
            show(first + QStringLiteral("\n\n") + QString::fromStdString(gatheredSummary(*gathered)),
                 QString::fromStdString(gatheredList(*gathered)), false);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to show.
    }
}

void ErrorReport::show(const QString& text, const QString& details, bool wait)
{
    QWidget* parent = QApplication::activeWindow();
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), QString(),
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->button(QMessageBox::Ok)->setIcon(QIcon());  // plain, like the About box's OK
    box->setTextFormat(Qt::PlainText);               // a file name may hold "<" and "&"
    box->setText(fitToWidth(text, QFontMetrics(box->font()), widestWord(parent)));
    // The list of frames that failed, in a box of its own that scrolls.
    if (!details.isEmpty())
        box->setDetailedText(details);
    openReport = box;
    if (wait)
        box->exec();
    else
        box->show();
}

}  // namespace flimbrel
