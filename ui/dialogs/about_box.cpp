#include "ui/dialogs/about_box.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_placement.h"

namespace flimbrel {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutBox");
    setWindowTitle(QGuiApplication::applicationDisplayName());

    auto* text = new QLabel(kCreditText, this);
    text->setObjectName("creditText");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (const QScreen* screen = screenOfActiveWindow(parent)) {
        text->setMaximumWidth(screen->geometry().width() / 2);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText("OK");
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (const QScreen* screen = screenOfActiveWindow(parentWidget())) {
        move(centred(frameGeometry().size(), screen->availableGeometry()));
    }
}

void showAboutBox(QWidget* parent)
{
    AboutBox box(parent);
    box.exec();
}

}  // namespace flimbrel
