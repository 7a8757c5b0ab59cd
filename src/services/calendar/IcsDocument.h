#pragma once

#include "services/calendar/CalendarInfo.h"
#include "services/calendar/IcalOccurrences.h"
#include "shared/values/CalendarEvent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include <libical/ical.h>

// One iCalendar file read with limits on what it can make us do: outside
// text from sync clients and downloads, which must neither end the program
// nor hold the reader. It may hold several VCALENDAR blocks (what several
// exports put end to end give); zones whose rules change more often than
// once a year are set aside (the zone of the same name, when libical knows
// it, is used instead); nesting deeper than any calendar needs is refused;
// expanding the events costs at most what IcalOccurrences::Limits allow.
class IcsDocument
{
public:
    explicit IcsDocument(const QByteArray &text);
    ~IcsDocument();
    IcsDocument(const IcsDocument &) = delete;
    IcsDocument &operator=(const IcsDocument &) = delete;

    // Deeper than VCALENDAR > VEVENT > VALARM and the like is not a calendar.
    static constexpr int maxDepth = 8;

    // Holds at least one calendar (or a lone event).
    bool usable() const { return !m_calendars.empty(); }
    // Why the file was not read, in English for the log; empty when it was
    // or when it is merely not iCalendar.
    const QString &refusal() const { return m_refusal; }
    // What was set aside while reading, one line for the log each (a zone,
    // an event refused or cut); empty when nothing was.
    const QStringList &warnings() const { return m_warnings; }
    // The same on one line.
    QString warning() const { return m_warnings.join(u"; "); }

    // A property of the first calendar that libical keeps as an X or IANA
    // property (X-WR-CALNAME, COLOR), trimmed; empty when absent.
    QString property(const char *name) const;

    // The occurrences of every calendar of the file in [from, to), within
    // `limits` (the file's share is spent across its calendars; whether it
    // was cut is left there for the caller).
    QList<CalendarEvent> occurrences(const QDateTime &from, const QDateTime &to, const CalendarInfo &calendar,
                                     IcalOccurrences::Limits *limits = nullptr);

private:
    void setAsideRunawayZones(icalcomponent *calendar);

    icalcomponent *m_root = nullptr;
    std::vector<icalcomponent *> m_calendars;
    QString m_refusal;
    QStringList m_warnings;
};
