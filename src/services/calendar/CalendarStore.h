#pragma once

#include "services/calendar/CalendarInfo.h"
#include "shared/values/CalendarEvent.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// Where the user's calendars come from: the desktop's calendar server, a
// folder of iCalendar files, or a test's fake. Lives on the main thread.
//
// A store answers from what it already knows (status, calendars) and fetches
// occurrences on request; whatever it learns later is announced by `changed`.
class CalendarStore : public QObject
{
    Q_OBJECT

public:
    // Whether the store can be read. There is no permission prompt on the
    // desktop: a store that answers may be read.
    enum class Status { Connecting, Reachable, Unreachable };

    using Occurrences = std::function<void(const QList<CalendarEvent> &events)>;

    using QObject::QObject;

    // Starts connecting (and watching for changes). Called once.
    virtual void open() = 0;
    // Tries again after the store was found unreachable.
    virtual void retry() = 0;

    virtual Status status() const = 0;
    // Every calendar of the store, in the store's order. A calendar without a
    // colour has an invalid one.
    virtual QList<CalendarInfo> calendars() const = 0;
    // The occurrences of the events of `calendarIds` that overlap [from, to),
    // repeating events expanded. `done` runs on the main thread, at once or on
    // a later turn, at most once; an unreachable store answers an empty list.
    virtual void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                                  Occurrences done) = 0;

signals:
    // The status, the calendars or some event changed.
    void changed();
};
