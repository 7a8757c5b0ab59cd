#include "IcalOccurrences.h"

#include "services/calendar/CalendarEventMapping.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>

using namespace CalendarEventMapping;

namespace IcalOccurrences {

namespace {

constexpr qint64 day = 24 * 3600;
// An occurrence that began this long before the window and still runs is
// not looked for: a rule is expanded from here on.
constexpr qint64 longestReach = 800 * day;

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

// Seconds of wall-clock time since an epoch, for the fields of `time` alone
// (its zone is not applied): steps of a rule are counted in these.
qint64 wallSeconds(icaltimetype time)
{
    return QDate(time.year, time.month, time.day).toJulianDay() * day + time.hour * 3600 + time.minute * 60
        + time.second;
}

icaltimetype fromWallSeconds(qint64 seconds, icaltimetype like)
{
    const qint64 days = seconds >= 0 ? seconds / day : -((-seconds + day - 1) / day);
    const qint64 rest = seconds - days * day;
    const QDate date = QDate::fromJulianDay(days);
    icaltimetype made = like;
    made.year = date.year();
    made.month = date.month();
    made.day = date.day();
    made.hour = int(rest / 3600);
    made.minute = int(rest / 60 % 60);
    made.second = int(rest % 60);
    return made;
}

// `moment` as the same kind of time as `like` (in its zone, or floating
// local time, or a local date), so the two compare field by field.
icaltimetype sameKind(const QDateTime &moment, icaltimetype like)
{
    if (like.zone && !like.is_date) {
        return icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0,
                                             const_cast<icaltimezone *>(like.zone));
    }
    const QDateTime local = moment.toLocalTime();
    icaltimetype made = like;
    made.year = local.date().year();
    made.month = local.date().month();
    made.day = local.date().day();
    made.hour = like.is_date ? 0 : local.time().hour();
    made.minute = like.is_date ? 0 : local.time().minute();
    made.second = like.is_date ? 0 : local.time().second();
    return made;
}

qint64 secondsOf(icaldurationtype duration)
{
    return qint64(icaldurationtype_as_int(duration));
}

// Whether a rule has BY parts.
bool narrowed(const icalrecurrencetype &rule)
{
    for (const short *values : {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
                                rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos}) {
        if (values[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return true;
    }
    return false;
}

// A changed occurrence: one (RECURRENCE-ID) or this one and all later ones
// (RANGE=THISANDFUTURE), moved by `shift` and lasting `length` seconds.
struct Change {
    icalcomponent *event = nullptr;
    qint64 shift = 0;
    qint64 length = 0;
};

struct Changes {
    QSet<qint64> replaced;
    // By the moment they replace.
    std::map<qint64, Change> onwards;
    qint64 reach = 0;
};

bool thisAndFuture(icalproperty *recurrenceId)
{
    const char *range = icalproperty_get_parameter_as_string(recurrenceId, "RANGE");
    return range && qstricmp(range, "THISANDFUTURE") == 0;
}

struct Occurrence {
    icalcomponent *event;
    icaltimetype start;
    icaltimetype end;
};

class Expander
{
public:
    // The window in UTC: comparing a local time converts it anew each time,
    // and the C library checks the zone file at every conversion.
    Expander(icalcomponent *root, const QDateTime &from, const QDateTime &to, Budget &budget)
        : m_root(root)
        , m_from(from.toUTC())
        , m_to(to.toUTC())
        , m_budget(budget)
    {
    }

    // Adds the occurrence when it overlaps the window.
    void offer(icalcomponent *event, icaltimetype start, icaltimetype end)
    {
        const QDateTime begins = toDateTime(start);
        const QDateTime ends = toDateTime(end);
        if (!begins.isValid() || !ends.isValid() || begins >= m_to)
            return;
        if (!(ends > m_from || (ends <= begins && begins >= m_from)))
            return;
        if (qsizetype(m_found.size()) >= m_budget.occurrences) {
            m_budget.cut = true;
            return;
        }
        m_found.push_back({event, start, end});
    }

    // The occurrences of a master event, less those `changes` replace.
    void expand(icalcomponent *event, const Changes &changes)
    {
        const icaltimetype start = startOf(event, m_root);
        if (icaltime_is_null_time(start))
            return;
        const icaltimetype end = endOf(event, start, m_root);
        const icaldurationtype length = icaltime_subtract(end, start);

        QSet<qint64> excluded = changes.replaced;
        for (icalproperty *exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            if (!spend())
                break;
            excluded.insert(key(zoned(icalproperty_get_exdate(exdate), exdate, m_root)));
        }

        // Start times in time order, each once; DTSTART is always the first.
        std::map<qint64, icaltimetype> starts;
        const auto add = [&](icaltimetype time) {
            const qint64 at = key(time);
            if (!excluded.contains(at))
                starts.emplace(at, time);
        };
        add(start);

        // Steps are compared in the start's own kind of time: no zone is
        // looked up for the many steps that fall outside the window.
        const qint64 reach = std::clamp<qint64>(secondsOf(length), 0, longestReach) + changes.reach;
        const icaltimetype first = sameKind(m_from.addSecs(-std::min(reach, 2 * longestReach)), start);
        const icaltimetype last = sameKind(m_to, start);
        for (icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            if (!expandRule(icalproperty_get_rrule(rrule), start, first, last, add))
                break;
        }
        for (icalproperty *rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            if (!spend())
                break;
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (!icaltime_is_null_time(time))
                add(zoned(time, rdate, m_root));
        }

        for (const auto &[at, time] : starts) {
            const auto later = changes.onwards.upper_bound(at);
            if (later == changes.onwards.begin()) {
                offer(event, time, icaltime_add(time, length));
                continue;
            }
            // Changed from an earlier occurrence on: moved and made like it.
            const Change &change = std::prev(later)->second;
            const icaltimetype moved = icaltime_add(time, icaldurationtype_from_int(int(change.shift)));
            offer(change.event, moved, icaltime_add(moved, icaldurationtype_from_int(int(change.length))));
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

    bool spend()
    {
        if (m_budget.cut || m_budget.steps <= 0) {
            m_budget.cut = true;
            return false;
        }
        --m_budget.steps;
        return true;
    }

private:
    // The steps of one rule from `first` to before `last`; false once the
    // budget is spent.
    template<typename Add>
    bool expandRule(icalrecurrencetype rule, icaltimetype start, icaltimetype first, icaltimetype last, Add &add)
    {
        // A rule that started long before the window is taken up near it. A
        // rule with COUNT cannot be: its steps are counted from its start.
        icaltimetype from = start;
        const bool counted = rule.count > 0;
        const int interval = std::max<int>(1, rule.interval);
        qint64 unit = 0;
        if (rule.freq == ICAL_SECONDLY_RECURRENCE)
            unit = 1;
        else if (rule.freq == ICAL_MINUTELY_RECURRENCE)
            unit = 60;
        else if (rule.freq == ICAL_HOURLY_RECURRENCE)
            unit = 3600;
        if (!counted && unit > 0 && !narrowed(rule) && icaltime_compare(first, start) > 0) {
            // libical takes sub-daily rules up at the wrong step: move the
            // start by whole intervals instead. (With BY parts libical walks
            // its own way, which a moved start would change.)
            const qint64 step = unit * interval;
            const qint64 gap = wallSeconds(first) - wallSeconds(start);
            if (gap > step)
                from = fromWallSeconds(wallSeconds(start) + gap / step * step, start);
        }
        icalrecur_iterator *steps = icalrecur_iterator_new(rule, from);
        if (!steps)
            return true;
        if (!counted && unit == 0 && icaltime_compare(first, start) > 0)
            icalrecur_iterator_set_start(steps, first);
        bool within = true;
        for (icaltimetype next = icalrecur_iterator_next(steps); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(steps)) {
            if (!spend()) {
                within = false;
                break;
            }
            next.zone = start.zone;
            next.is_date = start.is_date;
            if (icaltime_compare(next, last) >= 0)
                break;
            if (icaltime_compare(next, first) >= 0)
                add(next);
        }
        icalrecur_iterator_free(steps);
        return within;
    }

    icalcomponent *m_root;
    QDateTime m_from;
    QDateTime m_to;
    Budget &m_budget;
    std::vector<Occurrence> m_found;
};

} // namespace

QList<CalendarEvent> inWindow(icalcomponent *root, const QDateTime &from, const QDateTime &to,
                              const CalendarInfo &calendar, Budget *budget)
{
    if (!root)
        return {};
    Budget unlimited{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), false};
    Budget &spent = budget ? *budget : unlimited;
    std::vector<icalcomponent *> events;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        events.push_back(root);
    } else {
        for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            events.push_back(event);
    }

    // Occurrences replaced by a component of their own, by event.
    QHash<QString, Changes> changes;
    for (icalcomponent *event : events) {
        icalproperty *property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (!property)
            continue;
        const icaltimetype replaced = zoned(icalcomponent_get_recurrenceid(event), property, root);
        const qint64 at = key(replaced);
        Changes &ofEvent = changes[uidOf(event)];
        ofEvent.replaced.insert(at);
        if (!thisAndFuture(property))
            continue;
        const icaltimetype start = startOf(event, root);
        if (icaltime_is_null_time(start) || icaltime_is_null_time(replaced))
            continue;
        Change change;
        change.event = event;
        change.shift = std::clamp<qint64>((key(start) - at) / 1000, -longestReach, longestReach);
        change.length = std::clamp<qint64>(secondsOf(icaltime_subtract(endOf(event, start, root), start)), 0,
                                           longestReach);
        ofEvent.onwards[at] = change;
        ofEvent.reach = std::max(ofEvent.reach, std::abs(change.shift) + change.length);
    }

    Expander expander(root, from, to, spent);
    for (icalcomponent *event : events) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype start = startOf(event, root);
            if (!icaltime_is_null_time(start))
                expander.offer(event, start, endOf(event, start, root));
            continue;
        }
        expander.expand(event, changes.value(uidOf(event)));
        if (spent.cut)
            break;
    }
    return expander.events(calendar);
}

} // namespace IcalOccurrences
