#include "ui/window/frame_accessibility.h"

#include <QAccessibleWidget>

#include "ui/window/frame_display.h"

namespace flimbrel {

namespace {

QAccessibleInterface* frameAsPicture(const QString& className, QObject* object)
{
    if (className != QLatin1String(FrameDisplay::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

void announceFramesAsPictures()
{
    static const bool installed = [] {
        QAccessible::installFactory(&frameAsPicture);
        return true;
    }();
    (void)installed;
}

}  // namespace flimbrel
