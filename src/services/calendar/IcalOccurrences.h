#pragma once

#include "services/calendar/CalendarInfo.h"
#include "shared/values/CalendarEvent.h"

#include <QDateTime>
#include <QList>

#include <libical/ical.h>

// The occurrences of the events of an iCalendar tree inside a window:
// repeating events expanded by libical's recurrence iterator (RRULE, RDATE,
// EXDATE), moved or changed occurrences (RECURRENCE-ID, with
// RANGE=THISANDFUTURE for the ones that follow too) taking the place of the
// ones they replace.
namespace IcalOccurrences {

// How much expanding one file may cost: each step of a recurrence rule and
// each RDATE or EXDATE takes a step, and at most `occurrences` are kept (two
// days of a real calendar hold a few dozen). A file that asks for more is
// cut there.
struct Budget {
    int steps = 50000;
    int occurrences = 1000;
    bool cut = false;
};

// `root` is a VCALENDAR (or a lone VEVENT). Occurrences overlap [from, to);
// one that takes no time counts when it starts inside the window. Returned
// in the order of the file, each event's occurrences in time order.
QList<CalendarEvent> inWindow(icalcomponent *root, const QDateTime &from, const QDateTime &to,
                              const CalendarInfo &calendar, Budget *budget = nullptr);

} // namespace IcalOccurrences
