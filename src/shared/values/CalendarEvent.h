#pragma once

#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One occurrence of a calendar event.
struct CalendarEvent
{
    Q_GADGET
    QML_VALUE_TYPE(calendarEvent)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    // empty when the event has no location
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QDateTime start MEMBER start)
    Q_PROPERTY(QDateTime end MEMBER end)
    Q_PROPERTY(bool isAllDay MEMBER isAllDay)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString calendarTitle MEMBER calendarTitle)
    // empty when no meeting link was found; written as in the event
    Q_PROPERTY(QString meetingURL MEMBER meetingURL)
    Q_PROPERTY(QString timeRange READ timeRange)

public:
    QString id;
    // "Sans titre" when the store gives none.
    QString title;
    // Empty means no location (the store's empty locations count as none).
    QString location;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    // Colour of the event's calendar.
    QColor color;
    QString calendarTitle;
    // Empty means no meeting link. Kept exactly as the event writes it
    // (letter case and escapes); read as an address when opened.
    QString meetingURL;

    bool operator==(const CalendarEvent &) const = default;

    // "Toute la journée", or "HH:mm – HH:mm" in local time.
    QString timeRange() const;
};

Q_DECLARE_METATYPE(CalendarEvent)
