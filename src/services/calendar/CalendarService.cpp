#include "CalendarService.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Published.h"

CalendarService::CalendarService(QObject *parent)
    : QObject(parent)
    , m_now(Clock::shared().now())
{
}

std::optional<CalendarEvent> CalendarService::nextEvent() const
{
    const QDate today = m_now.toLocalTime().date();
    for (const CalendarEvent &event : m_events) {
        if (event.isAllDay || event.start.toLocalTime().date() != today)
            continue;
        if (!m_isDemo && event.end <= m_now)
            continue;
        return event;
    }
    return std::nullopt;
}

void CalendarService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void CalendarService::applyDemo()
{
    m_isDemo = true;
    setAccess(Access::Granted);
    setHasGoogleAccount(true);

    const QDate today = Clock::shared().now().toLocalTime().date();
    const auto at = [&](int hour, int minute) { return QDateTime(today, QTime(hour, minute)); };
    const QColor red(255, 69, 58);
    const QColor green(48, 209, 88);
    CalendarEvent meeting{QStringLiteral("1"), QStringLiteral("Réunion d'équipe"), {}, at(10, 0), at(10, 30), false,
                          red, QStringLiteral("Travail"), QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"))};
    CalendarEvent review{QStringLiteral("2"), QStringLiteral("Revue de design"), QStringLiteral("Salle 4B"),
                         at(11, 30), at(12, 30), false, red, QStringLiteral("Travail"), {}};
    CalendarEvent lunch{QStringLiteral("3"), QStringLiteral("Déjeuner avec un client"), {}, at(12, 30), at(13, 30),
                        false, green, QStringLiteral("Perso"), {}};
    setEvents({meeting, review, lunch});
    setCalendars({{QStringLiteral("w"), QStringLiteral("Travail"), QStringLiteral("Google"), red}});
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

QVariantList CalendarService::eventValues() const
{
    return Published::toVariantList(m_events);
}

QVariantList CalendarService::calendarValues() const
{
    return Published::toVariantList(m_calendars);
}

QVariant CalendarService::nextEventValue() const
{
    return Published::toVariant(nextEvent());
}

void CalendarService::join(const QString &)
{
    qCInfo(lcServices) << "meeting links not available yet: join ignored";
}
