#include "CalendarService.h"

#include "design/Color.h"
#include "services/calendar/DefaultCalendarStore.h"
#include "services/calendar/GioCalendarDesktop.h"
#include "platform/WakeWatcher.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/Log.h"
#include "shared/Published.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

CalendarService::CalendarService(QObject *parent)
    : CalendarService(Parts{}, parent)
{
}

CalendarService::CalendarService(Parts parts, QObject *parent)
    : QObject(parent)
    , m_now(Clock::shared().now())
    , m_store(std::move(parts.store))
    , m_desktop(parts.desktop ? std::move(parts.desktop) : std::make_unique<GioCalendarDesktop>())
    , m_settings(parts.settings)
    , m_bus(parts.bus)
    , m_sleepBus(std::move(parts.sleepBus))
    , m_eventModel(new KeyedListModel<CalendarEvent>(
          [](const CalendarEvent &event) { return event.id; },
          {
              {"key", [](const CalendarEvent &event) { return QVariant(event.id); }},
              {"title", [](const CalendarEvent &event) { return QVariant(event.title); }},
              {"location", [](const CalendarEvent &event) { return QVariant(event.location); }},
              {"start", [](const CalendarEvent &event) { return QVariant(event.start); }},
              {"end", [](const CalendarEvent &event) { return QVariant(event.end); }},
              {"isAllDay", [](const CalendarEvent &event) { return QVariant(event.isAllDay); }},
              {"color", [](const CalendarEvent &event) { return QVariant(event.color); }},
              {"calendarTitle", [](const CalendarEvent &event) { return QVariant(event.calendarTitle); }},
              {"meetingURL", [](const CalendarEvent &event) { return QVariant(event.meetingURL); }},
          },
          this))
{
}

CalendarService::~CalendarService()
{
    MainQueue::shared().cancel(m_tick);
}

AppSettings &CalendarService::settings() const
{
    return m_settings ? *m_settings : AppSettings::shared();
}

EventBus &CalendarService::bus() const
{
    return m_bus ? *m_bus : EventBus::shared();
}

void CalendarService::start()
{
    if (m_started)
        return;
    m_started = true;

    if (!m_store)
        m_store = DefaultCalendarStore::make();
    m_store->setParent(nullptr);
    connect(m_store.get(), &CalendarStore::changed, this, &CalendarService::reload);

    m_sleepWatcher = new WakeWatcher(m_sleepBus ? *m_sleepBus : QDBusConnection::systemBus(), this);
    connect(m_sleepWatcher, &WakeWatcher::woke, this, &CalendarService::reload);

    scheduleTick();
    m_store->open();
    updateAccess();
    reload();
}

void CalendarService::scheduleTick()
{
    m_tick = MainQueue::shared().schedule(tickInterval, [this] {
        m_tick = 0;
        scheduleTick();
        tick();
    });
}

void CalendarService::updateAccess()
{
    if (!m_store)
        return;
    switch (m_store->status()) {
    case CalendarStore::Status::Connecting:
        setAccess(Access::NotDetermined);
        break;
    case CalendarStore::Status::Reachable:
        setAccess(Access::Granted);
        break;
    case CalendarStore::Status::Unreachable:
        setAccess(Access::Denied);
        break;
    }
}

void CalendarService::reload()
{
    if (m_isDemo || !m_store)
        return;
    updateAccess();
    if (m_access != Access::Granted) {
        ++m_fetchGeneration;
        if (!m_events.isEmpty())
            setEvents({});
        return;
    }

    const QList<CalendarInfo> stored = m_store->calendars();
    QList<CalendarInfo> calendars = stored;
    for (CalendarInfo &calendar : calendars) {
        if (!calendar.color.isValid())
            calendar.color = Color::systemRedDark();
    }
    std::stable_sort(calendars.begin(), calendars.end(), [](const CalendarInfo &a, const CalendarInfo &b) {
        if (a.source != b.source)
            return a.source < b.source;
        return a.title < b.title;
    });
    setCalendars(calendars);

    const bool google = std::any_of(stored.begin(), stored.end(), [](const CalendarInfo &calendar) {
        const QString source = calendar.source.toLower();
        return source.contains(u"google"_s) || source.contains(u"gmail"_s);
    });
    setHasGoogleAccount(google);

    const QStringList hidden = settings().hiddenCalendars();
    QStringList visible;
    for (const CalendarInfo &calendar : stored) {
        if (!hidden.contains(calendar.id))
            visible.append(calendar.id);
    }
    if (visible.isEmpty()) {
        ++m_fetchGeneration;
        if (!m_events.isEmpty())
            setEvents({});
        return;
    }

    const QDateTime from = Clock::shared().now().toLocalTime().date().startOfDay();
    const QDateTime to = from.addDays(2);
    if (!to.isValid())
        return;
    const quint64 generation = ++m_fetchGeneration;
    QPointer<CalendarService> self(this);
    m_store->fetchOccurrences(from, to, visible, [self, generation](const QList<CalendarEvent> &events) {
        if (self && generation == self->m_fetchGeneration)
            self->fetched(events);
    });
}

void CalendarService::fetched(const QList<CalendarEvent> &fetched)
{
    const bool allDay = settings().showAllDayEvents();
    QList<CalendarEvent> events;
    events.reserve(fetched.size());
    for (const CalendarEvent &event : fetched) {
        if (allDay || !event.isAllDay)
            events.append(event);
    }
    std::stable_sort(events.begin(), events.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        if (a.isAllDay != b.isAllDay)
            return a.isAllDay;
        return a.start < b.start;
    });
    setEvents(events);
    tick();
}

void CalendarService::tick()
{
    m_now = Clock::shared().now();
    emit nowChanged();
    emit changed();

    if (!settings().eventReminders())
        return;
    const qint64 window = std::max<qint64>(settings().reminderMinutes(), 1) * 60;
    // The list may change under a subscriber's feet: walk a copy.
    const QList<CalendarEvent> events = m_events;
    for (const CalendarEvent &event : events) {
        if (event.isAllDay || m_remindedIDs.contains(event.id))
            continue;
        const double seconds = double(m_now.msecsTo(event.start)) / 1000.0;
        if (seconds > 0 && seconds <= double(window)) {
            m_remindedIDs.insert(event.id);
            bus().post(IslandEvent::EventSoon{event});
        }
    }
}

QList<CalendarEvent> CalendarService::today() const
{
    const QDate day = m_now.toLocalTime().date();
    QList<CalendarEvent> list;
    for (const CalendarEvent &event : m_events) {
        if (event.start.toLocalTime().date() != day)
            continue;
        if (!event.isAllDay && !m_isDemo && event.end <= m_now)
            continue;
        list.append(event);
    }
    return list;
}

std::optional<CalendarEvent> CalendarService::nextEvent() const
{
    for (const CalendarEvent &event : today()) {
        if (!event.isAllDay)
            return event;
    }
    return std::nullopt;
}

QList<CalendarEvent> CalendarService::tomorrow() const
{
    const QDate day = m_now.toLocalTime().date().addDays(1);
    QList<CalendarEvent> list;
    if (!day.isValid())
        return list;
    for (const CalendarEvent &event : m_events) {
        if (event.start.toLocalTime().date() == day)
            list.append(event);
    }
    return list;
}

void CalendarService::requestAccess()
{
    if (m_isDemo || !m_store)
        return;
    m_store->retry();
    updateAccess();
    reload();
}

void CalendarService::openCalendarApp()
{
    m_desktop->openDefaultApplication(u"text/calendar"_s);
}

void CalendarService::openInternetAccounts()
{
    m_desktop->openOnlineAccounts();
}

void CalendarService::join(const QString &id)
{
    const auto found = std::find_if(m_events.cbegin(), m_events.cend(),
                                    [&](const CalendarEvent &event) { return event.id == id; });
    if (found == m_events.cend()) {
        qCInfo(lcServices) << "no event" << id << "to join";
        return;
    }
    join(*found);
}

void CalendarService::join(const CalendarEvent &event)
{
    if (!event.meetingURL.isEmpty())
        m_desktop->openUrl(QUrl(event.meetingURL, QUrl::StrictMode));
}

void CalendarService::applyDemo()
{
    m_isDemo = true;
    setAccess(Access::Granted);
    setHasGoogleAccount(true);

    const QDate today = Clock::shared().now().toLocalTime().date();
    // A clock time that does not exist today (a daylight-saving gap) moves
    // on to the next one that does.
    const auto at = [&](int hour, int minute) {
        const QDateTime moment(today, QTime(hour, minute));
        return moment.isValid() ? moment : today.startOfDay();
    };
    const QColor red = Color::systemRedDark();
    const QColor green = Color::systemGreenDark();
    CalendarEvent meeting{u"1"_s, u"Réunion d'équipe"_s, {}, at(10, 0), at(10, 30), false,
                          red, u"Travail"_s, u"https://meet.google.com/abc-defg-hij"_s};
    CalendarEvent review{u"2"_s, u"Revue de design"_s, u"Salle 4B"_s, at(11, 30), at(12, 30), false, red,
                         u"Travail"_s, {}};
    CalendarEvent lunch{u"3"_s, u"Déjeuner avec un client"_s, {}, at(12, 30), at(13, 30), false, green, u"Perso"_s, {}};
    setEvents({meeting, review, lunch});
    setCalendars({{u"w"_s, u"Travail"_s, u"Google"_s, red}});
}

void CalendarService::setAccess(Access access)
{
    if (!Published::update(m_access, access))
        return;
    emit accessChanged();
    emit changed();
}

void CalendarService::setEvents(const QList<CalendarEvent> &events)
{
    if (!Published::update(m_events, events))
        return;
    m_eventModel->setItems(m_events);
    emit eventsChanged();
    emit changed();
}

void CalendarService::setCalendars(const QList<CalendarInfo> &calendars)
{
    if (!Published::update(m_calendars, calendars))
        return;
    emit calendarsChanged();
    emit changed();
}

void CalendarService::setHasGoogleAccount(bool has)
{
    if (!Published::update(m_hasGoogleAccount, has))
        return;
    emit hasGoogleAccountChanged();
    emit changed();
}

void CalendarService::setNow(const QDateTime &now)
{
    if (!Published::update(m_now, now))
        return;
    emit nowChanged();
    emit changed();
}

QVariantList CalendarService::calendarValues() const
{
    return Published::toVariantList(m_calendars);
}

QVariant CalendarService::nextEventValue() const
{
    return Published::toVariant(nextEvent());
}
