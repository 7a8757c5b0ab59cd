#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

// Tells assistive technologies that a transient of the island (a banner or
// wings) has just appeared, as a desktop notification would: the item, which
// carries the notification role, its title as name and its subtitle as
// description, is reported as shown. Screen readers read such an item aloud.
// Called once per transient, when its content is made; updates in place
// (a level that moves, a clock that runs) are not announced again.
class IslandAnnouncer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IslandAnnouncer(QObject *parent = nullptr);

    // Reports `item` as shown and as an alert. Nothing for a missing item or
    // one without a name (nothing to read yet).
    Q_INVOKABLE static void announce(QQuickItem *item);
};
