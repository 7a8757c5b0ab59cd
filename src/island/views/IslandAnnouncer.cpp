#include "IslandAnnouncer.h"

#include <QAccessible>
#include <QQuickItem>

IslandAnnouncer::IslandAnnouncer(QObject *parent)
    : QObject(parent)
{
}

void IslandAnnouncer::announce(QQuickItem *item)
{
    if (!item)
        return;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    if (!accessible || accessible->text(QAccessible::Name).isEmpty())
        return;
    // The desktop's bridge turns "shown" into the showing state change that
    // screen readers speak for a notification; the alert is for platforms
    // that announce alerts themselves.
    QAccessibleEvent shown(item, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(item, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
