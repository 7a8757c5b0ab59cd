#include "IcalOccurrences.h"

#include "services/calendar/CalendarEventMapping.h"

#include <QHash>
#include <QSet>

#include <map>

using namespace CalendarEventMapping;

namespace IcalOccurrences {

namespace {

// A daily event repeated for a century is well inside this; a rule that
// repeats every second is cut here instead of hanging the reader.
constexpr int maxSteps = 200000;

// The moment a recurrence identifier or exception date stands for, so a date
// and a date-time of the same instant compare alike.
qint64 key(icaltimetype time)
{
    return toDateTime(time).toMSecsSinceEpoch();
}

QString uidOf(icalcomponent *event)
{
    const char *uid = icalcomponent_get_uid(event);
    return uid ? QString::fromUtf8(uid) : QString();
}

bool cancelled(icalcomponent *event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

icaltimetype startOf(icalcomponent *event, icalcomponent *root)
{
    return zoned(icalcomponent_get_dtstart(event), icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY),
                 root);
}

// DTEND, or DTSTART plus DURATION, or (neither) a day for a date and no time
// for a date-time.
icaltimetype endOf(icalcomponent *event, icaltimetype start, icalcomponent *root)
{
    if (icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = zoned(icalproperty_get_dtend(dtend), dtend, root);
        if (!icaltime_is_null_time(end))
            return end;
    }
    if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
        return icaltime_add(start, icalproperty_get_duration(duration));
    if (start.is_date)
        return icaltime_add(start, icaldurationtype_from_int(24 * 3600));
    return start;
}

struct Occurrence {
    icalcomponent *event;
    icaltimetype start;
    icaltimetype end;
};

class Expander
{
public:
    Expander(icalcomponent *root, const QDateTime &from, const QDateTime &to)
        : m_root(root)
        , m_from(from)
        , m_to(to)
    {
    }

    // Adds the occurrence when it overlaps the window.
    void offer(icalcomponent *event, icaltimetype start, icaltimetype end)
    {
        const QDateTime begins = toDateTime(start);
        const QDateTime ends = toDateTime(end);
        if (!begins.isValid() || !ends.isValid() || begins >= m_to)
            return;
        if (ends > m_from || (ends <= begins && begins >= m_from))
            m_found.push_back({event, start, end});
    }

    // The occurrences of a master event, but those in `replaced`.
    void expand(icalcomponent *event, const QSet<qint64> &replaced)
    {
        const icaltimetype start = startOf(event, m_root);
        if (icaltime_is_null_time(start))
            return;
        const icaltimetype end = endOf(event, start, m_root);
        const icaldurationtype length = icaltime_subtract(end, start);

        QSet<qint64> excluded = replaced;
        for (icalproperty *exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            excluded.insert(key(zoned(icalproperty_get_exdate(exdate), exdate, m_root)));

        // Start times in time order, each once; DTSTART is always the first.
        std::map<qint64, icaltimetype> starts;
        const auto add = [&](icaltimetype time) {
            const qint64 at = key(time);
            if (!excluded.contains(at))
                starts.emplace(at, time);
        };
        add(start);

        const qint64 windowEnd = m_to.toMSecsSinceEpoch();
        for (icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            icalrecur_iterator *steps = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
            if (!steps)
                continue;
            int count = 0;
            for (icaltimetype next = icalrecur_iterator_next(steps); !icaltime_is_null_time(next);
                 next = icalrecur_iterator_next(steps)) {
                next.zone = start.zone;
                next.is_date = start.is_date;
                if (key(next) >= windowEnd || ++count > maxSteps)
                    break;
                add(next);
            }
            icalrecur_iterator_free(steps);
        }
        for (icalproperty *rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (!icaltime_is_null_time(time))
                add(zoned(time, rdate, m_root));
        }

        for (const auto &[at, time] : starts) {
            Q_UNUSED(at)
            offer(event, time, icaltime_add(time, length));
        }
    }

    QList<CalendarEvent> events(const CalendarInfo &calendar) const
    {
        QList<CalendarEvent> events;
        events.reserve(qsizetype(m_found.size()));
        for (const Occurrence &occurrence : m_found)
            events.append(fromOccurrence(occurrence.event, occurrence.start, occurrence.end, calendar));
        return events;
    }

private:
    icalcomponent *m_root;
    QDateTime m_from;
    QDateTime m_to;
    std::vector<Occurrence> m_found;
};

} // namespace

QList<CalendarEvent> inWindow(icalcomponent *root, const QDateTime &from, const QDateTime &to,
                              const CalendarInfo &calendar)
{
    if (!root)
        return {};
    std::vector<icalcomponent *> events;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        events.push_back(root);
    } else {
        for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            events.push_back(event);
    }

    // Occurrences replaced by a component of their own, by event.
    QHash<QString, QSet<qint64>> replaced;
    for (icalcomponent *event : events) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            icalproperty *property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            replaced[uidOf(event)].insert(key(zoned(icalcomponent_get_recurrenceid(event), property, root)));
        }
    }

    Expander expander(root, from, to);
    for (icalcomponent *event : events) {
        if (cancelled(event))
            continue;
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype start = startOf(event, root);
            if (!icaltime_is_null_time(start))
                expander.offer(event, start, endOf(event, start, root));
            continue;
        }
        expander.expand(event, replaced.value(uidOf(event)));
    }
    return expander.events(calendar);
}

} // namespace IcalOccurrences
