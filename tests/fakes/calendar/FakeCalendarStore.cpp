#include "FakeCalendarStore.h"

void FakeCalendarStore::fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                                         Occurrences done)
{
    fetches.append({from, to, calendarIds, done});
    if (deferred) {
        m_pending.append(fetches.last());
        return;
    }
    done(m_status == Status::Reachable ? occurrences(from, to, calendarIds) : QList<CalendarEvent>());
}

QList<CalendarEvent> FakeCalendarStore::occurrences(const QDateTime &from, const QDateTime &to,
                                                    const QStringList &ids) const
{
    QList<CalendarEvent> found;
    for (const Stored &stored : m_events) {
        if (ids.contains(stored.calendarId) && stored.event.start < to && stored.event.end > from)
            found.append(stored.event);
    }
    return found;
}

void FakeCalendarStore::setStatus(Status status)
{
    m_status = status;
    emit changed();
}

void FakeCalendarStore::setCalendars(const QList<CalendarInfo> &calendars)
{
    m_calendars = calendars;
    emit changed();
}

void FakeCalendarStore::setEvents(const QList<Stored> &events)
{
    m_events = events;
    emit changed();
}

void FakeCalendarStore::answerPending()
{
    const QList<Fetch> pending = std::exchange(m_pending, {});
    for (const Fetch &fetch : pending)
        fetch.done(occurrences(fetch.from, fetch.to, fetch.calendarIds));
}
