#include "ui/error_report.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <exception>
#include <optional>
#include <string>

#include "core/error.h"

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

// The message of the exception being handled, or nothing for the silent kind.
std::optional<std::string> currentMessage()
{
    try {
        throw;
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& error) {
        return error.message();
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        return std::string();
    }
}

}  // namespace

QString ErrorReport::textFor(std::string_view message)
{
    QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        text += QLatin1Char('.');
    return text;
}

QMessageBox* ErrorReport::current() { return openReport.data(); }

void ErrorReport::reportCurrentError() noexcept { report(false); }

void ErrorReport::reportCurrentErrorAndWait() noexcept { report(true); }

void ErrorReport::report(bool wait) noexcept
{
    try {
        cancelMouseCapture();
        const std::optional<std::string> message = currentMessage();
        // Due ticks keep failing while a report is up; one report is enough.
        if (!message || openReport)
            return;
        auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(),
                                    textFor(*message), QMessageBox::Ok, QApplication::activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->button(QMessageBox::Ok)->setIcon(QIcon());  // plain, like the About box's OK
        openReport = box;
        if (wait)
            box->exec();
        else
            box->show();
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to show.
    }
}

}  // namespace flimbrel
