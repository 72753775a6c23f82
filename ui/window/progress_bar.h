#pragma once

#include <QProgressBar>

namespace flimbrel {

// The progress bar as playback drives it: a maximum below the minimum is an error the user
// reads, and a position outside the range is pulled into it instead of being dropped. An
// empty range (minimum = maximum) is drawn full and still, as a native bar draws it.
class ProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // Throws "TProgressBar property out of range" when maximum < minimum(): the text keeps
    // the class name the original control had.
    void setMax(int maximum);
    void setPosition(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace flimbrel
