#pragma once

#include "services/calendar/CalendarEvent.h"
#include "services/calendar/CalendarInfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// Today's and tomorrow's calendar events and the user's calendars. Lives on
// the main thread.
class CalendarService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(Access access READ access NOTIFY accessChanged)
    Q_PROPERTY(QVariantList events READ eventValues NOTIFY eventsChanged)
    Q_PROPERTY(QVariantList calendars READ calendarValues NOTIFY calendarsChanged)
    Q_PROPERTY(bool hasGoogleAccount READ hasGoogleAccount NOTIFY hasGoogleAccountChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // null when no timed event is left today
    Q_PROPERTY(QVariant nextEvent READ nextEventValue NOTIFY changed)

public:
    enum class Access { NotDetermined, Granted, Denied };
    Q_ENUM(Access)

    explicit CalendarService(QObject *parent = nullptr);

    Access access() const { return m_access; }
    // Sorted events of today and tomorrow.
    const QList<CalendarEvent> &events() const { return m_events; }
    const QList<CalendarInfo> &calendars() const { return m_calendars; }
    bool hasGoogleAccount() const { return m_hasGoogleAccount; }
    // The service's clock, moved on by its tick.
    QDateTime now() const { return m_now; }
    bool isDemo() const { return m_isDemo; }

    // Among the events that start on the day of `now` and have not ended (in
    // demo mode ended ones too), the first that is not all-day.
    std::optional<CalendarEvent> nextEvent() const;

    // Reads the store once started; later calls do nothing.
    virtual void start();
    // Three demo events today and one demo calendar; `now` is left alone.
    virtual void applyDemo();

    // Opens the meeting link of the event `id` (the reminder banner's button).
    Q_INVOKABLE void join(const QString &id);

    void setAccess(Access access);
    void setEvents(const QList<CalendarEvent> &events);
    void setCalendars(const QList<CalendarInfo> &calendars);
    void setHasGoogleAccount(bool has);
    void setNow(const QDateTime &now);

signals:
    void accessChanged();
    void eventsChanged();
    void calendarsChanged();
    void hasGoogleAccountChanged();
    void nowChanged();
    // After any published property changed.
    void changed();

private:
    QVariantList eventValues() const;
    QVariantList calendarValues() const;
    QVariant nextEventValue() const;

    Access m_access = Access::NotDetermined;
    QList<CalendarEvent> m_events;
    QList<CalendarInfo> m_calendars;
    bool m_hasGoogleAccount = false;
    QDateTime m_now;
    bool m_started = false;
    bool m_isDemo = false;
};
