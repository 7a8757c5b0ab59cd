#pragma once

#include "services/calendar/CalendarInfo.h"
#include "shared/values/CalendarEvent.h"

#include <QDateTime>
#include <QStringList>

#include <libical/ical.h>

// How one occurrence of an iCalendar event becomes a CalendarEvent; shared by
// every store that speaks iCalendar.
namespace CalendarEventMapping {

// The event `event` (a VEVENT) occurring from `start` to `end`, in `calendar`
// (a calendar without a colour gives the system red).
CalendarEvent fromOccurrence(icalcomponent *event, icaltimetype start, icaltimetype end,
                             const CalendarInfo &calendar);
// The same with the occurrence's moments already worked out.
CalendarEvent fromOccurrence(icalcomponent *event, const QDateTime &start, const QDateTime &end, bool allDay,
                             const CalendarInfo &calendar);

// The identity of an occurrence: the store's identifier of the event, "@",
// and startText(start). An event without identifier gets one made from its
// calendar, start and title, so it is the same at every read.
QString identifier(const QString &uid, const QString &calendarId, const QDateTime &start, const QString &title);

// Seconds since 1970 as the shortest decimal that reads back to the same
// double, with at least one digit after the point ("1773481260.0").
QString startText(const QDateTime &start);

// The first video-meeting link in `candidates` (the event's URL, location
// and notes, in that order), written exactly as found; empty when none.
QString meetingURL(const QStringList &candidates);

// A moment of iCalendar as a date-time: a date is local midnight, a floating
// time is local, a time with a zone is that instant. Invalid for a null time
// and for one that is no real date or time. A local time that a change of
// offset skips is read with the offset before the change (so 02:30 on the
// morning clocks go from 02:00 to 03:00 is 03:30); one that comes twice is
// the first of the two.
QDateTime toDateTime(icaltimetype time);

// Whether the fields of `time` make a real date (year 1 to 9999) and, unless
// it is a date, a real time of day. A null time is not real.
bool isRealTime(icaltimetype time);

// Whether `time` has every field at zero (libical's "no time").
bool isNull(icaltimetype time);

// The time of `property` with the zone its TZID names (looked up in `root`,
// then among the built-in zones) when libical did not attach one.
icaltimetype zoned(icaltimetype time, icalproperty *property, icalcomponent *root);

// The zone a TZID names without a VTIMEZONE: a zone name (also behind a
// calendar program's prefix, or a Windows name) libical knows; none else.
icaltimezone *knownZone(const QByteArray &tzid);

// The zone local times are read in (Qt's local zone), for libraries that
// read floating times themselves; none when it has no name libical knows.
icaltimezone *localZone();

} // namespace CalendarEventMapping
