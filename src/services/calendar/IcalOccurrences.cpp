#include "IcalOccurrences.h"

#include "services/calendar/CalendarEventMapping.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include <time.h>

using namespace CalendarEventMapping;
using namespace Qt::StringLiterals;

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

// How the log names an event: its UID, else its title, quoted and short.
QString nameOf(icalcomponent *event)
{
    QString name = uidOf(event);
    if (name.isEmpty()) {
        const char *summary = icalcomponent_get_summary(event);
        name = summary ? QString::fromUtf8(summary) : u"without UID"_s;
    }
    if (name.size() > 80)
        name = name.left(80) + u'…';
    return u'"' + name + u'"';
}

icaltimetype startOf(icalcomponent *event, icalcomponent *root)
{
    return zoned(icalcomponent_get_dtstart(event), icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY),
                 root);
}

// Seconds of wall-clock time since an epoch, for the fields of `time` alone
// (its zone is not applied): steps of a rule are counted in these. Only for
// real times.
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
        // libical leaves the zone out of what it gives: without it, the
        // time would compare as UTC.
        icaltimetype made = icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0,
                                                          const_cast<icaltimezone *>(like.zone));
        made.zone = like.zone;
        return made;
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

// The wall-clock seconds between two steps of a rule without BY parts
// whose steps all have the same length; 0 for the others (months, years).
qint64 fixedStep(const icalrecurrencetype &rule)
{
    qint64 unit = 0;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        unit = 1;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        unit = 60;
        break;
    case ICAL_HOURLY_RECURRENCE:
        unit = 3600;
        break;
    case ICAL_DAILY_RECURRENCE:
        unit = day;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        unit = 7 * day;
        break;
    default:
        return 0;
    }
    return unit * std::max<int>(1, rule.interval);
}

// How long each occurrence of an event lasts: for an all-day event, whole
// days; otherwise DTEND less DTSTART as instants (each in its own zone), or
// DURATION, whose days and weeks are days of the calendar (a day across a
// change of offset is 23 or 25 hours) and the rest exact seconds.
struct Length {
    bool allDay = false;
    qint64 days = 0;
    qint64 seconds = 0;

    // The end of an occurrence that starts at `start`.
    QDateTime endFrom(icaltimetype start, const QDateTime &begins) const
    {
        if (allDay)
            return QDateTime(QDate(start.year, start.month, start.day).addDays(days), QTime(0, 0));
        if (days == 0)
            return begins.addSecs(seconds);
        icaltimetype later = fromWallSeconds(wallSeconds(start) + days * day, start);
        return toDateTime(later).addSecs(seconds);
    }
};

Length lengthOf(icalcomponent *event, icaltimetype start, icalcomponent *root)
{
    Length length;
    length.allDay = start.is_date;
    icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    const icaltimetype end = dtend ? zoned(icalproperty_get_dtend(dtend), dtend, root) : icaltime_null_time();
    if (!isNull(end)) {
        if (length.allDay) {
            length.days = std::clamp<qint64>(QDate(start.year, start.month, start.day)
                                                 .daysTo(QDate(end.year, end.month, end.day)),
                                             0, longestReach / day);
        } else {
            length.seconds = std::clamp<qint64>(toDateTime(start).secsTo(toDateTime(end)), 0, longestReach);
        }
        return length;
    }
    if (icalproperty *property = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype duration = icalproperty_get_duration(property);
        if (!duration.is_neg && !icaldurationtype_is_bad_duration(duration)) {
            length.days = std::min<qint64>(qint64(duration.weeks) * 7 + duration.days, longestReach / day);
            if (!length.allDay)
                length.seconds = std::min<qint64>(qint64(duration.hours) * 3600 + duration.minutes * 60
                                                      + duration.seconds,
                                                  longestReach);
        }
        return length;
    }
    // Neither: a day for a date, no time for a date-time.
    if (length.allDay)
        length.days = 1;
    return length;
}

qint64 reachOf(const Length &length)
{
    return std::min(longestReach, length.days * day + length.seconds + (length.days > 0 ? 3600 : 0));
}

// A changed occurrence: one (RECURRENCE-ID) or this one and all later ones
// (RANGE=THISANDFUTURE), moved by `shift` and lasting `length`.
struct Change {
    icalcomponent *event = nullptr;
    qint64 shift = 0;
    Length length;
};

struct Changes {
    QSet<qint64> replaced;
    // By the moment they replace.
    std::map<qint64, Change> onwards;
    qint64 reach = 0;
    // The components that change occurrences of the event, in file order.
    std::vector<icalcomponent *> components;
};

bool thisAndFuture(icalproperty *recurrenceId)
{
    const char *range = icalproperty_get_parameter_as_string(recurrenceId, "RANGE");
    return range && qstricmp(range, "THISANDFUTURE") == 0;
}

struct Occurrence {
    icalcomponent *event;
    QDateTime start;
    QDateTime end;
    bool allDay;
};

class Expander
{
public:
    // The window in UTC: comparing a local time converts it anew each time,
    // and the C library checks the zone file at every conversion.
    Expander(icalcomponent *root, const QDateTime &from, const QDateTime &to, Limits &limits)
        : m_root(root)
        , m_from(from.toUTC())
        , m_to(to.toUTC())
        , m_limits(limits)
    {
    }

    // One event (with what changes it) at a time, with its own share.
    void begin()
    {
        m_event.clear();
        m_steps = m_limits.eventSteps;
        m_cut = false;
        m_started = threadMilliseconds();
    }

    // Keeps the event's occurrences, or reports it cut.
    void end(icalcomponent *event)
    {
        if (m_cut) {
            if (!m_limits.documentCut) {
                m_limits.report.append(u"event %1 repeats more than the reader expands (%2 steps, %3 "
                                       "occurrences or %4 ms): left out"_s.arg(nameOf(event))
                                           .arg(m_limits.eventSteps)
                                           .arg(m_limits.eventOccurrences)
                                           .arg(m_limits.eventTime.count()));
            } else {
                // The event the share ran out in is left out with the
                // ones after it, even when it is the last.
                m_limits.report.append(
                    u"the reader's share of the file is spent: events from %1 on left out"_s.arg(nameOf(event)));
            }
            return;
        }
        m_found.insert(m_found.end(), m_event.begin(), m_event.end());
    }

    // Adds the occurrence when it overlaps the window.
    void offer(icalcomponent *event, const QDateTime &begins, const QDateTime &ends, bool allDay)
    {
        if (m_cut || !begins.isValid() || !ends.isValid() || begins >= m_to)
            return;
        if (!(ends > m_from || (ends <= begins && begins >= m_from)))
            return;
        if (qsizetype(m_event.size()) >= m_limits.eventOccurrences) {
            m_cut = true;
            return;
        }
        m_event.push_back({event, begins, ends, allDay});
    }

    // An occurrence changed by a component of its own.
    void offerChanged(icalcomponent *event)
    {
        if (!spend())
            return;
        const icaltimetype start = startOf(event, m_root);
        if (isNull(start))
            return;
        const QDateTime begins = toDateTime(start);
        offer(event, begins, lengthOf(event, start, m_root).endFrom(start, begins), start.is_date);
    }

    // The occurrences of a master event, less those `changes` replace.
    void expand(icalcomponent *event, const Changes &changes)
    {
        const icaltimetype start = startOf(event, m_root);
        if (isNull(start))
            return;
        const Length length = lengthOf(event, start, m_root);

        QSet<qint64> excluded = changes.replaced;
        for (icalproperty *exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
             exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            if (!spend())
                return;
            excluded.insert(key(zoned(icalproperty_get_exdate(exdate), exdate, m_root)));
        }

        // Start times in time order, each once; DTSTART is always the first.
        // An RDATE period keeps its own end.
        struct Start {
            icaltimetype time;
            std::optional<QDateTime> end;
        };
        std::map<qint64, Start> starts;
        // Those before the window that still run are few: an event with
        // more starts than it may keep occurrences is cut as they come.
        const size_t most = size_t(m_limits.eventOccurrences) + 1000;
        const auto add = [&](icaltimetype time, std::optional<QDateTime> end = std::nullopt) {
            const qint64 at = key(time);
            if (!excluded.contains(at))
                starts.emplace(at, Start{time, end});
            if (starts.size() > most)
                m_cut = true;
        };
        add(start);

        // Steps are compared in the start's own kind of time: no zone is
        // looked up for the many steps that fall outside the window.
        const qint64 reach = reachOf(length) + changes.reach;
        const QDateTime earliest = m_from.addSecs(-std::min(reach, 2 * longestReach));
        const icaltimetype first = sameKind(earliest, start);
        const icaltimetype last = sameKind(m_to, start);
        for (icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            if (!expandRule(icalproperty_get_rrule(rrule), start, earliest, first, last, add))
                return;
        }
        for (icalproperty *rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            if (!spend())
                return;
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            if (!isNull(value.time)) {
                add(zoned(value.time, rdate, m_root));
                continue;
            }
            const icaltimetype periodStart = zoned(value.period.start, rdate, m_root);
            if (isNull(periodStart))
                continue;
            const QDateTime begins = toDateTime(periodStart);
            if (!isNull(value.period.end))
                add(periodStart, std::max(begins, toDateTime(zoned(value.period.end, rdate, m_root))));
            else if (!icaldurationtype_is_bad_duration(value.period.duration) && !value.period.duration.is_neg)
                add(periodStart, begins.addSecs(std::min<qint64>(icaldurationtype_as_int(value.period.duration),
                                                                 longestReach)));
            else
                add(periodStart);
        }

        for (const auto &[at, found] : starts) {
            const auto later = changes.onwards.upper_bound(at);
            if (later == changes.onwards.begin()) {
                const QDateTime begins = toDateTime(found.time);
                offer(event, begins, found.end ? *found.end : length.endFrom(found.time, begins),
                      found.time.is_date);
                continue;
            }
            // Changed from an earlier occurrence on: moved and made like it.
            const Change &change = std::prev(later)->second;
            const QDateTime begins = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).addSecs(change.shift);
            const icaltimetype moved = found.time.is_date
                ? fromWallSeconds(wallSeconds(found.time) + change.shift, found.time)
                : sameKind(begins, startOf(change.event, m_root));
            offer(change.event, found.time.is_date ? toDateTime(moved) : begins,
                  change.length.endFrom(moved, begins), found.time.is_date);
        }
    }

    QList<CalendarEvent> events(const CalendarInfo &calendar) const
    {
        QList<CalendarEvent> events;
        events.reserve(qsizetype(m_found.size()));
        for (const Occurrence &occurrence : m_found)
            events.append(fromOccurrence(occurrence.event, occurrence.start, occurrence.end, occurrence.allDay,
                                         calendar));
        return events;
    }

    bool spend()
    {
        if (m_cut)
            return false;
        if (m_limits.documentCut || m_limits.documentSteps <= 0
            || (m_limits.documentSteps % 16 == 0 && m_limits.deadline.hasExpired())) {
            m_limits.documentCut = true;
            m_cut = true;
            return false;
        }
        if (m_steps <= 0 || (m_steps % 16 == 0 && threadMilliseconds() - m_started > m_limits.eventTime.count())) {
            m_cut = true;
            return false;
        }
        --m_steps;
        --m_limits.documentSteps;
        return true;
    }

private:
    // The steps of one rule from `first` to before `last`; false once the
    // event's share is spent.
    template<typename Add>
    bool expandRule(icalrecurrencetype rule, icaltimetype start, const QDateTime &earliest, icaltimetype first,
                    icaltimetype last, Add &add)
    {
        if (!spend())
            return false;
        // A series that ended before the window costs nothing more.
        if (!isNull(rule.until)) {
            icaltimetype until = rule.until;
            if (!until.zone && !icaltime_is_utc(until))
                until.zone = start.zone;
            if (toDateTime(until) < earliest)
                return true;
        }
        icaltimetype from = start;
        const bool counted = rule.count > 0;
        const qint64 step = narrowed(rule) ? 0 : fixedStep(rule);
        if (step > 0) {
            // Every step is an occurrence: a series whose last one came
            // before the window is passed over, and one that runs on is
            // taken up near the window (libical would walk every step from
            // the start, and takes sub-daily rules up at the wrong step).
            const qint64 gap = wallSeconds(first) - wallSeconds(start);
            if (counted && (rule.count - 1) * step < gap)
                return true;
            if (gap > step) {
                const qint64 skipped = gap / step;
                from = fromWallSeconds(wallSeconds(start) + skipped * step, start);
                if (counted)
                    rule.count = int(rule.count - skipped);
            }
        }
        icalrecur_iterator *steps = icalrecur_iterator_new(rule, from);
        if (!steps)
            return true;
        if (!counted && step == 0 && rule.freq >= ICAL_DAILY_RECURRENCE && rule.freq <= ICAL_YEARLY_RECURRENCE
            && icaltime_compare(first, start) > 0)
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
    Limits &m_limits;
    std::vector<Occurrence> m_found;
    std::vector<Occurrence> m_event;
    int m_steps = 0;
    bool m_cut = false;
    // The event's time is the time this thread spent on it: a busy machine
    // does not cut a rule that its cost does not.
    qint64 m_started = 0;

    static qint64 threadMilliseconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
};

bool real(icaltimetype time)
{
    return isNull(time) || isRealTime(time);
}

} // namespace

QString invalidDate(icalcomponent *event)
{
    const auto check = [event](icalproperty_kind kind, const char *name,
                               const std::function<bool(icalproperty *)> &good) -> QString {
        for (icalproperty *property = icalcomponent_get_first_property(event, kind); property;
             property = icalcomponent_get_next_property(event, kind)) {
            if (!good(property))
                return QString::fromLatin1(name);
        }
        return {};
    };
    QString bad = check(ICAL_DTSTART_PROPERTY, "DTSTART", [](icalproperty *p) {
        return isRealTime(icalproperty_get_dtstart(p));
    });
    if (bad.isEmpty())
        bad = check(ICAL_DTEND_PROPERTY, "DTEND", [](icalproperty *p) { return real(icalproperty_get_dtend(p)); });
    if (bad.isEmpty())
        bad = check(ICAL_RECURRENCEID_PROPERTY, "RECURRENCE-ID",
                    [](icalproperty *p) { return isRealTime(icalproperty_get_recurrenceid(p)); });
    if (bad.isEmpty())
        bad = check(ICAL_EXDATE_PROPERTY, "EXDATE", [](icalproperty *p) { return real(icalproperty_get_exdate(p)); });
    if (bad.isEmpty()) {
        bad = check(ICAL_RDATE_PROPERTY, "RDATE", [](icalproperty *p) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
            return real(value.time) && real(value.period.start) && real(value.period.end);
        });
    }
    if (bad.isEmpty())
        bad = check(ICAL_RRULE_PROPERTY, "UNTIL", [](icalproperty *p) { return real(icalproperty_get_rrule(p).until); });
    return bad;
}

QList<CalendarEvent> inWindow(icalcomponent *root, const QDateTime &from, const QDateTime &to,
                              const CalendarInfo &calendar, Limits *limits)
{
    if (!root)
        return {};
    Limits defaults;
    Limits &spent = limits ? *limits : defaults;
    std::vector<icalcomponent *> events;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        events.push_back(root);
    } else {
        for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            events.push_back(event);
    }

    // An event with a date that does not exist is left out before any
    // arithmetic is done on it.
    QSet<icalcomponent *> refused;
    for (icalcomponent *event : events) {
        const QString bad = invalidDate(event);
        if (bad.isEmpty())
            continue;
        refused.insert(event);
        spent.report.append(u"event %1 refused: its %2 is no real date or time"_s.arg(nameOf(event), bad));
    }

    // Occurrences replaced by a component of their own, by event.
    QHash<QString, Changes> changes;
    QSet<QString> masters;
    for (icalcomponent *event : events) {
        if (refused.contains(event))
            continue;
        icalproperty *property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (!property) {
            masters.insert(uidOf(event));
            continue;
        }
        const icaltimetype replaced = zoned(icalcomponent_get_recurrenceid(event), property, root);
        const qint64 at = key(replaced);
        Changes &ofEvent = changes[uidOf(event)];
        ofEvent.components.push_back(event);
        ofEvent.replaced.insert(at);
        if (!thisAndFuture(property))
            continue;
        const icaltimetype start = startOf(event, root);
        if (isNull(start))
            continue;
        Change change;
        change.event = event;
        change.shift = std::clamp<qint64>((key(start) - at) / 1000, -longestReach, longestReach);
        change.length = lengthOf(event, start, root);
        ofEvent.onwards[at] = change;
        ofEvent.reach = std::max(ofEvent.reach, std::abs(change.shift) + reachOf(change.length));
    }

    // Each event with the components that change it, on its own share.
    Expander expander(root, from, to, spent);
    for (icalcomponent *event : events) {
        if (refused.contains(event))
            continue;
        // Said by the event the share ran out in.
        if (spent.documentCut)
            break;
        const QString uid = uidOf(event);
        const auto changed = changes.constFind(uid);
        expander.begin();
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            // With its event, or on its own when the file has no such event.
            if (!masters.contains(uid))
                expander.offerChanged(event);
            expander.end(event);
            continue;
        }
        if (changed == changes.constEnd()) {
            expander.expand(event, {});
        } else {
            expander.expand(event, *changed);
            for (icalcomponent *component : changed->components)
                expander.offerChanged(component);
        }
        expander.end(event);
    }
    return expander.events(calendar);
}

} // namespace IcalOccurrences
