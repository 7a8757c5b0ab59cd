#pragma once

#include "services/calendar/CalendarInfo.h"
#include "shared/values/CalendarEvent.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QStringList>

#include <chrono>

#include <libical/ical.h>

// The occurrences of the events of an iCalendar tree inside a window:
// repeating events expanded by libical's recurrence iterator (RRULE, RDATE,
// EXDATE), moved or changed occurrences (RECURRENCE-ID, with
// RANGE=THISANDFUTURE for the ones that follow too) taking the place of the
// ones they replace.
namespace IcalOccurrences {

// How much expanding may cost. Each event (a repeating event with the
// occurrences it changes) has its own share: each step of a recurrence rule
// and each RDATE or EXDATE takes a step, and it may keep at most
// `eventOccurrences` (two days of a real calendar hold a few dozen), for at
// most `eventTime` of its thread's own time (a rule whose steps libical finds only after long
// searches costs time, not steps). An event that asks for more loses its own
// occurrences, never its neighbours'. The whole tree may spend `documentSteps` and run until
// `deadline`; past either, the events not yet expanded are left out.
struct Limits {
    int eventSteps = 50000;
    int eventOccurrences = 1000;
    std::chrono::milliseconds eventTime{250};
    qint64 documentSteps = 5000000;
    QDeadlineTimer deadline{QDeadlineTimer::Forever};

    // Filled in as the limits are met: set once the tree's share is spent,
    // and one line for the log for each event left out (why, and which).
    bool documentCut = false;
    QStringList report;
};

// `root` is a VCALENDAR (or a lone VEVENT). Occurrences overlap [from, to);
// one that takes no time counts when it starts inside the window. Returned
// in the order of the file, each event's occurrences in time order. An
// event with a date or time that does not exist (month 13, day 57, year 0)
// anywhere is left out.
QList<CalendarEvent> inWindow(icalcomponent *root, const QDateTime &from, const QDateTime &to,
                              const CalendarInfo &calendar, Limits *limits = nullptr);

// The first property of `event` (a VEVENT) whose date or time does not
// exist, by name ("DTSTART", "UNTIL" of an RRULE…); empty when there is none.
QString invalidDate(icalcomponent *event);

} // namespace IcalOccurrences
