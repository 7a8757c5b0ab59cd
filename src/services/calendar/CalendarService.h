#pragma once

#include "services/calendar/CalendarDesktop.h"
#include "services/calendar/CalendarInfo.h"
#include "services/calendar/CalendarStore.h"
#include "shared/KeyedListModel.h"
#include "shared/MainQueue.h"
#include "shared/values/CalendarEvent.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQmlIntegration>

#include <memory>
#include <optional>

class AppSettings;
class EventBus;
class WakeWatcher;

// Today's and tomorrow's calendar events and the user's calendars, read from
// a calendar store; reminders of the events about to begin. Lives on the main
// thread.
class CalendarService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(Access access READ access NOTIFY accessChanged)
    // Today's and tomorrow's events in order; roles key, title, location,
    // start, end, isAllDay, color, calendarTitle, meetingURL.
    Q_PROPERTY(ValueListModel *events READ eventModel CONSTANT)
    Q_PROPERTY(QVariantList calendars READ calendarValues NOTIFY calendarsChanged)
    Q_PROPERTY(bool hasGoogleAccount READ hasGoogleAccount NOTIFY hasGoogleAccountChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // null when no timed event is left today
    Q_PROPERTY(QVariant nextEvent READ nextEventValue NOTIFY changed)

public:
    enum class Access { NotDetermined, Granted, Denied };
    Q_ENUM(Access)

    // What the service is built on; tests hand in fakes.
    struct Parts {
        // Null: chosen by start() (the desktop's calendar server and the
        // folder of iCalendar files, read together).
        std::unique_ptr<CalendarStore> store;
        std::unique_ptr<CalendarDesktop> desktop;
        // Null: AppSettings::shared(), EventBus::shared().
        AppSettings *settings = nullptr;
        EventBus *bus = nullptr;
        // Where logind says the machine wakes; the system bus by default.
        std::optional<QDBusConnection> sleepBus;
    };

    // The program's service: shared settings and bus, the desktop's stores.
    explicit CalendarService(QObject *parent = nullptr);
    explicit CalendarService(Parts parts, QObject *parent = nullptr);
    ~CalendarService() override;

    Access access() const { return m_access; }
    // Sorted events of today and tomorrow.
    const QList<CalendarEvent> &events() const { return m_events; }
    ValueListModel *eventModel() const { return m_eventModel; }
    const QList<CalendarInfo> &calendars() const { return m_calendars; }
    bool hasGoogleAccount() const { return m_hasGoogleAccount; }
    // The service's clock, moved on by its tick.
    QDateTime now() const { return m_now; }
    bool isDemo() const { return m_isDemo; }
    CalendarStore *store() const { return m_store.get(); }

    // Today's list: the events that start on the day of `now` and are
    // all-day or not ended yet (in demo mode ended ones too), in order.
    QList<CalendarEvent> today() const;
    // The first timed event of today(); none when there is none.
    std::optional<CalendarEvent> nextEvent() const;
    // The events that start on the day after `now`, all-day ones included.
    QList<CalendarEvent> tomorrow() const;

    // Opens the store, watches it and the machine's wake, ticks every 30 s
    // and reads the store. Once; later calls do nothing.
    virtual void start();
    // Three demo events today and one demo calendar; `now` is left alone.
    virtual void applyDemo();

    // Re-reads access, calendars and events (does nothing in demo mode).
    Q_INVOKABLE void reload();
    // Tries the store again, then reloads.
    Q_INVOKABLE void requestAccess();
    // The user's calendar application (the default one for text/calendar).
    Q_INVOKABLE void openCalendarApp();
    // The desktop's online-accounts settings.
    Q_INVOKABLE void openInternetAccounts();
    // Opens the meeting link of the event `id` (the reminder banner's and the
    // page's button); nothing when the event is gone or has no link.
    Q_INVOKABLE void join(const QString &id);
    void join(const CalendarEvent &event);

    // The seconds between reminder checks.
    static constexpr std::chrono::seconds tickInterval{30};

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
    void updateAccess();
    void tick();
    void scheduleTick();
    void fetched(const QList<CalendarEvent> &events);
    AppSettings &settings() const;
    EventBus &bus() const;

    QVariantList calendarValues() const;
    QVariant nextEventValue() const;

    Access m_access = Access::NotDetermined;
    QList<CalendarEvent> m_events;
    KeyedListModel<CalendarEvent> *m_eventModel;
    QList<CalendarInfo> m_calendars;
    bool m_hasGoogleAccount = false;
    QDateTime m_now;
    QSet<QString> m_remindedIDs;
    bool m_started = false;
    bool m_isDemo = false;

    std::unique_ptr<CalendarStore> m_store;
    std::unique_ptr<CalendarDesktop> m_desktop;
    AppSettings *m_settings = nullptr;
    EventBus *m_bus = nullptr;
    std::optional<QDBusConnection> m_sleepBus;
    WakeWatcher *m_sleepWatcher = nullptr;
    MainQueue::Handle m_tick = 0;
    // Answers of older fetches are dropped.
    quint64 m_fetchGeneration = 0;
};
