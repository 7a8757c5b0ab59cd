#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One calendar of the user's calendar store.
struct CalendarInfo
{
    Q_GADGET
    QML_VALUE_TYPE(calendarInfo)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString id;
    QString title;
    // The title of the calendar's account.
    QString source;
    QColor color;

    bool operator==(const CalendarInfo &) const = default;
};

Q_DECLARE_METATYPE(CalendarInfo)
