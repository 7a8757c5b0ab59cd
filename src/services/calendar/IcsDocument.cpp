#include "IcsDocument.h"

#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/IcalOccurrences.h"

#include <QByteArrayView>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// How deep BEGIN lines nest once folded lines are joined, as libical's
// parser will see them (a BEGIN without its END nests the rest too).
int nesting(const QByteArray &text)
{
    int depth = 0;
    int deepest = 0;
    QByteArray head;
    const auto finish = [&] {
        if (head.size() >= 6 && qstrnicmp(head.constData(), "BEGIN:", 6) == 0)
            deepest = std::max(deepest, ++depth);
        else if (head.size() >= 4 && qstrnicmp(head.constData(), "END:", 4) == 0)
            depth = std::max(0, depth - 1);
        head.clear();
    };
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView line(text.constData() + at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) {
            // A folded line goes on the one before.
            const QByteArrayView rest = line.sliced(1);
            if (head.size() < 6)
                head += rest.first(std::min<qsizetype>(rest.size(), 6 - head.size())).toByteArray();
        } else {
            finish();
            head = line.first(std::min<qsizetype>(line.size(), 6)).toByteArray();
        }
        at = end + 1;
    }
    finish();
    return deepest;
}

// A zone's rule that changes at most once a year: a yearly rule whose BY
// parts pick one moment of the year, as every zone database writes them.
bool yearlyAtMost(const icalrecurrencetype &rule)
{
    const auto count = [](const short *values, int size) {
        int found = 0;
        while (found < size && values[found] != ICAL_RECURRENCE_ARRAY_MAX)
            ++found;
        return found;
    };
    return rule.freq == ICAL_YEARLY_RECURRENCE && count(rule.by_second, ICAL_BY_SECOND_SIZE) <= 1
        && count(rule.by_minute, ICAL_BY_MINUTE_SIZE) <= 1 && count(rule.by_hour, ICAL_BY_HOUR_SIZE) <= 1
        && count(rule.by_month, ICAL_BY_MONTH_SIZE) <= 1 && count(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) <= 1
        && count(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) <= 1;
}

bool runaway(icalcomponent *zone)
{
    for (icalcomponent *part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        for (icalproperty *rrule = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            if (!yearlyAtMost(icalproperty_get_rrule(rrule)))
                return true;
        }
    }
    return false;
}

// Gives every TZID that no VTIMEZONE of `calendar` defines the plain name
// of the zone it stands for, or takes it away (the time is then local).
// libical looks such a TZID up itself, as a file under its zone folder,
// when a time is first read: "/freeassociation.sourceforge.net/../../x"
// would open any file, a pipe or a terminal among them, and hold the reader.
void plainZoneNames(icalcomponent *component, const QSet<QByteArray> &defined)
{
    for (icalproperty *property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        if (!parameter)
            continue;
        const char *value = icalparameter_get_tzid(parameter);
        const QByteArray tzid = value ? QByteArray(value) : QByteArray();
        if (defined.contains(tzid))
            continue;
        icaltimezone *zone = CalendarEventMapping::knownZone(tzid);
        const char *location = zone ? icaltimezone_get_location(zone) : nullptr;
        if (location)
            icalparameter_set_tzid(parameter, location);
        else
            icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    }
    for (icalcomponent *inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        // Nesting is at most maxDepth here.
        if (icalcomponent_isa(inner) != ICAL_VTIMEZONE_COMPONENT)
            plainZoneNames(inner, defined);
    }
}

void plainZoneNames(icalcomponent *calendar)
{
    QSet<QByteArray> defined;
    for (icalcomponent *zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        if (icalproperty *property = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY)) {
            if (const char *tzid = icalproperty_get_tzid(property))
                defined.insert(QByteArray(tzid));
        }
    }
    plainZoneNames(calendar, defined);
}

} // namespace

IcsDocument::IcsDocument(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    if (nesting(text) > maxDepth) {
        // libical frees a tree recursively: a deep one ends the program.
        m_refusal = u"components nested deeper than %1"_s.arg(maxDepth);
        return;
    }
    m_root = icalparser_parse_string(text.constData());
    if (!m_root)
        return;
    switch (icalcomponent_isa(m_root)) {
    case ICAL_VCALENDAR_COMPONENT:
    case ICAL_VEVENT_COMPONENT:
        m_calendars.push_back(m_root);
        break;
    case ICAL_XROOT_COMPONENT:
        // Several blocks, one after the other.
        for (icalcomponent *calendar = icalcomponent_get_first_component(m_root, ICAL_VCALENDAR_COMPONENT); calendar;
             calendar = icalcomponent_get_next_component(m_root, ICAL_VCALENDAR_COMPONENT))
            m_calendars.push_back(calendar);
        break;
    default:
        break;
    }
    for (icalcomponent *calendar : m_calendars) {
        setAsideRunawayZones(calendar);
        plainZoneNames(calendar);
    }
}

IcsDocument::~IcsDocument()
{
    if (m_root)
        icalcomponent_free(m_root);
}

void IcsDocument::setAsideRunawayZones(icalcomponent *calendar)
{
    if (icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT)
        return;
    std::vector<icalcomponent *> setAside;
    for (icalcomponent *zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        if (runaway(zone))
            setAside.push_back(zone);
    }
    for (icalcomponent *zone : setAside) {
        // libical would expand such a rule into one change per step.
        icalproperty *property = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const char *tzid = property ? icalproperty_get_tzid(property) : nullptr;
        m_warnings.append(u"time zone %1 changes more often than yearly: set aside"_s.arg(
            tzid ? QString::fromUtf8(tzid) : u"without TZID"_s));
        icalcomponent_remove_component(calendar, zone);
        icalcomponent_free(zone);
    }
}

QString IcsDocument::property(const char *name) const
{
    if (m_calendars.empty())
        return {};
    icalcomponent *calendar = m_calendars.front();
    for (icalproperty *property = icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
        const char *propertyName = icalproperty_get_property_name(property);
        if (propertyName && qstricmp(propertyName, name) == 0) {
            const char *value = icalproperty_get_value_as_string(property);
            return value ? QString::fromUtf8(value).trimmed() : QString();
        }
    }
    return {};
}

QList<CalendarEvent> IcsDocument::occurrences(const QDateTime &from, const QDateTime &to,
                                              const CalendarInfo &calendar, IcalOccurrences::Limits *given)
{
    IcalOccurrences::Limits fallback;
    IcalOccurrences::Limits &limits = given ? *given : fallback;
    limits.report.clear();
    QList<CalendarEvent> events;
    for (icalcomponent *root : m_calendars) {
        events += IcalOccurrences::inWindow(root, from, to, calendar, &limits);
        if (limits.documentCut)
            break;
    }
    // What the zones gave stays; what this window gave replaces the last.
    QStringList zones;
    for (const QString &line : std::as_const(m_warnings)) {
        if (line.startsWith(u"time zone "_s))
            zones.append(line);
    }
    m_warnings = zones + limits.report;
    return events;
}
