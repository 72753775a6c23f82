#include "ui/progress_bar.h"

#include <algorithm>

#include "core/error.h"

namespace flimbrel {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

void ProgressBar::setMax(int maximum)
{
    if (maximum < minimum())
        throw propertyOutOfRange("TProgressBar");
    // QProgressBar empties itself when the position falls outside a new range; the bar
    // should stay full instead, as a native one does.
    const int position = value();
    setMaximum(maximum);
    setPosition(position);
}

void ProgressBar::setPosition(int position) { setValue(std::clamp(position, minimum(), maximum())); }

}  // namespace flimbrel
