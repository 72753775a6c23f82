#include "ui/frames/picture_accessibility.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace flimbrel {

namespace {

QSet<QString>& pictureClasses()
{
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface* asPicture(const QString& className, QObject* object)
{
    if (!object->isWidgetType() || !pictureClasses().contains(className))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

void announceAsPictures(const QMetaObject& widgetClass)
{
    if (pictureClasses().isEmpty())
        QAccessible::installFactory(&asPicture);
    pictureClasses().insert(QString::fromLatin1(widgetClass.className()));
}

}  // namespace flimbrel
