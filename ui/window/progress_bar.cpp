#include "ui/window/progress_bar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <algorithm>

#include "core/texts.h"
#include "ui/texts.h"

namespace flimbrel {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

void ProgressBar::setMax(int maximum)
{
    if (maximum < minimum())
        throw propertyOutOfRange(texts::kProgressBarClass);
    // QProgressBar empties itself when the position falls outside a new range; the bar
    // should stay full instead, as a native one does.
    const int position = value();
    setMaximum(maximum);
    setPosition(position);
}

void ProgressBar::setPosition(int position) { setValue(std::clamp(position, minimum(), maximum())); }

void ProgressBar::paintEvent(QPaintEvent* event)
{
    if (minimum() != maximum()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // Qt draws an empty range as its busy animation, which repaints the bar forever.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.minimum = 0;
    option.maximum = 1;
    option.progress = 1;
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

}  // namespace flimbrel
