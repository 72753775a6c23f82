#pragma once

#include <QDialog>

namespace flimbrel {

class FramePlacement;

// A plain message box: the application's title as caption, no icon, the credit line wrapped
// to at most half the screen's width, and one "OK" button that Enter and Esc both answer.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    FramePlacement* placement_ = nullptr;
};

// Shows the About box centred on the screen and waits until it is closed.
void showAboutBox(QWidget* parent);

}  // namespace flimbrel
