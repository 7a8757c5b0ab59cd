#pragma once

#include "services/calendar/CalendarStore.h"

#include <QList>

// A calendar store scripted by a test: its status, calendars and events are
// set directly; fetches answer at once, or wait for answerPending() when
// `deferred` is on.
class FakeCalendarStore final : public CalendarStore
{
    Q_OBJECT

public:
    struct Stored {
        QString calendarId;
        CalendarEvent event;
    };
    struct Fetch {
        QDateTime from;
        QDateTime to;
        QStringList calendarIds;
        Occurrences done;
    };

    using CalendarStore::CalendarStore;

    void open() override { ++opened; }
    void retry() override { ++retried; }
    Status status() const override { return m_status; }
    QList<CalendarInfo> calendars() const override { return m_calendars; }
    void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                          Occurrences done) override;

    // Each setter announces the change, as a real store would.
    void setStatus(Status status);
    void setCalendars(const QList<CalendarInfo> &calendars);
    void setEvents(const QList<Stored> &events);

    // Answers the waiting fetches in order, with what the store holds now.
    void answerPending();
    // The events of `ids` overlapping [from, to).
    QList<CalendarEvent> occurrences(const QDateTime &from, const QDateTime &to, const QStringList &ids) const;

    bool deferred = false;
    int opened = 0;
    int retried = 0;
    QList<Fetch> fetches;

private:
    Status m_status = Status::Reachable;
    QList<CalendarInfo> m_calendars;
    QList<Stored> m_events;
    QList<Fetch> m_pending;
};
