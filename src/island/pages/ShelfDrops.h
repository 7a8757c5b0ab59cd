#pragma once

#include <QByteArray>
#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration>

#include "island/IslandModel.h"
#include "services/shelf/ShelfService.h"
struct ShelfDropItem;
class QQmlEngine;
class QJSEngine;

// What the drop zones and the shelf page do with a drop, and the pieces
// they share: the zone colour and the tick when a drag enters a card.
class ShelfDrops : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor zoneBlue READ zoneBlue CONSTANT)
    // The card's motion when a drag enters or leaves it: a spring of
    // response 0.3 s and damping fraction 0.7.
    Q_PROPERTY(QEasingCurve cardSpring READ cardSpring CONSTANT)
    Q_PROPERTY(int cardSpringDuration READ cardSpringDuration CONSTANT)

public:
    static QColor zoneBlue() { return QColor(10, 132, 255); }
    static QEasingCurve cardSpring();
    static int cardSpringDuration();

    // The format (as the drag spells it) whose data a drop without URLs
    // brings, or an empty string.
    Q_INVOKABLE static QString dataFormat(const QStringList &formats);

    // The items of a drop: its URLs, or else `data` of `format` (with the
    // source's suggested name).
    static QList<ShelfDropItem> items(const QList<QUrl> &urls, const QString &format, const QByteArray &data,
                                      const QString &suggestedName);

    // A drop on the shelf card, the sharing card, or the shelf page.
    Q_INVOKABLE static bool dropOnShelf(IslandModel *model, const QList<QUrl> &urls, const QString &format,
                                        const QByteArray &data, const QString &suggestedName);
    Q_INVOKABLE static bool dropOnAirDrop(IslandModel *model, const QList<QUrl> &urls, const QString &format,
                                          const QByteArray &data, const QString &suggestedName);
    Q_INVOKABLE static bool dropOnPage(ShelfService *shelf, const QList<QUrl> &urls, const QString &format,
                                       const QByteArray &data, const QString &suggestedName);

    // A drag entered (true) or left (false) a card: a tick when it entered
    // and haptics are on.
    Q_INVOKABLE static void cardTargeted(bool targeted);

    static ShelfDrops *create(QQmlEngine *, QJSEngine *);
};
