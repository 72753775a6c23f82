#include "ui/about_box.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_placement.h"
#include "ui/texts.h"

namespace flimbrel {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutBox");
    setWindowTitle(QGuiApplication::applicationDisplayName());

    auto* text = new QLabel(texts::kCreditText, this);
    text->setObjectName("creditText");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A wrapping label would settle for a narrow column: keep the line whole up to half the
    // screen's width and wrap only beyond it. The layout wraps a line that fits to the
    // pixel, so allow it one character more.
    if (const QScreen* screen = screenOfActiveWindow(parent)) {
        placement_ = new FramePlacement(
            this, [screen](QSize outer) { return centred(outer, screen->availableGeometry()); });
        const int halfScreen = screen->geometry().width() / 2;
        const QFontMetrics metrics = text->fontMetrics();
        const int lineWidth = metrics.horizontalAdvance(text->text()) + metrics.averageCharWidth();
        text->setMinimumWidth(qMin(lineWidth, halfScreen));
        text->setMaximumWidth(halfScreen);
    }

    auto* ok = new QPushButton(texts::kOk, this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (placement_ != nullptr) {
        placement_->place();
    }
}

void showAboutBox(QWidget* parent)
{
    AboutBox box(parent);
    box.exec();
}

}  // namespace flimbrel
