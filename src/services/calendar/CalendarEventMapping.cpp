#include "CalendarEventMapping.h"

#include "design/Color.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include <charconv>
#include <optional>

using namespace Qt::StringLiterals;

namespace CalendarEventMapping {

namespace {

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Names the identifiers made for events that have none.
const QUuid madeIdentifiers = QUuid::fromString(u"6f1c1f0e-4b7e-4d0c-9a55-0c4f3e7a2b19"_s);

} // namespace

bool isNull(icaltimetype time)
{
    return time.year == 0 && time.month == 0 && time.day == 0 && time.hour == 0 && time.minute == 0
        && time.second == 0;
}

bool isRealTime(icaltimetype time)
{
    if (isNull(time) || time.year < 1 || time.year > 9999 || !QDate::isValid(time.year, time.month, time.day))
        return false;
    if (time.is_date)
        return true;
    // A leap second (60) is a real time, read as the second before it.
    return time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 && time.second >= 0
        && time.second <= 60;
}

namespace {

// The instant a wall-clock time stands for in a zone whose offset at an
// instant `offsetAt` gives. `wall` is the wall-clock time counted as if it
// were UTC. Of two instants that show it, the first; when none does (the
// clocks jumped over it), the offset in force before the jump.
template<typename OffsetAt>
qint64 instantOfWall(qint64 wall, OffsetAt offsetAt)
{
    // Zones change their offset at most a few times a year: a day before
    // and after the wall time, each offset in force around it is seen.
    const int before = offsetAt(wall - 86400);
    const int after = offsetAt(wall + 86400);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 instant = wall - offset;
        if (offsetAt(instant) == offset && (!first || instant < *first))
            first = instant;
    }
    return first ? *first : wall - before;
}

qint64 wallOf(const QDate &date, int hour, int minute, int second)
{
    return QDateTime(date, QTime(hour, minute, std::min(second, 59)), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

QDateTime toDateTime(icaltimetype time)
{
    if (!isRealTime(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    const int second = std::min(time.second, 59);
    if (icaltime_is_utc(time))
        return QDateTime(date, QTime(time.hour, time.minute, second), Qt::UTC);
    const qint64 wall = wallOf(date, time.hour, time.minute, second);
    if (time.zone) {
        auto *zone = const_cast<icaltimezone *>(time.zone);
        icaltimezone *utc = icaltimezone_get_utc_timezone();
        const auto offsetAt = [zone, utc](qint64 instant) {
            icaltimetype at = icaltime_from_timet_with_zone(time_t(instant), 0, utc);
            int daylight = 0;
            return icaltimezone_get_utc_offset_of_utc_time(zone, &at, &daylight);
        };
        return QDateTime::fromSecsSinceEpoch(instantOfWall(wall, offsetAt), Qt::UTC);
    }
    // Floating: the local zone, by the same rule (Qt has no answer for a
    // time the clocks skip, and gives the second of a time shown twice).
    const QDateTime plain(date, QTime(time.hour, time.minute, second));
    const auto offsetAt = [](qint64 instant) {
        return QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc();
    };
    const qint64 instant = instantOfWall(wall, offsetAt);
    if (plain.isValid() && plain.toSecsSinceEpoch() == instant)
        return plain;
    return QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime);
}

icaltimetype zoned(icaltimetype time, icalproperty *property, icalcomponent *root)
{
    if (time.zone || time.is_date || icaltime_is_utc(time) || !property)
        return time;
    const char *tzid = icalproperty_get_parameter_as_string(property, "TZID");
    if (!tzid)
        return time;
    icaltimezone *zone = root ? icalcomponent_get_timezone(root, tzid) : nullptr;
    if (!zone)
        zone = knownZone(QByteArray(tzid));
    time.zone = zone;
    return time;
}

icaltimezone *knownZone(const QByteArray &tzid)
{
    // Only plain zone names reach libical's zone files: a TZID is outside
    // text and must not name another file ("../", a leading "/").
    const auto plain = [](const QByteArray &name) {
        static const QRegularExpression zoneName(uR"(^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$)"_s);
        return zoneName.match(QString::fromLatin1(name)).hasMatch();
    };
    if (plain(tzid)) {
        if (icaltimezone *zone = icaltimezone_get_builtin_timezone(tzid.constData()))
            return zone;
    }
    // Calendar programs write their own prefix before the zone name
    // ("/mozilla.org/20070129_1/America/New_York",
    // "/citadel.org/20190914_1/Europe/Paris"): the name is its last parts.
    for (qsizetype slash = tzid.indexOf('/'); slash >= 0; slash = tzid.indexOf('/', slash + 1)) {
        const QByteArray rest = tzid.mid(slash + 1);
        if (!plain(rest))
            continue;
        if (icaltimezone *zone = icaltimezone_get_builtin_timezone(rest.constData()))
            return zone;
    }
    // Windows names ("W. Europe Standard Time") as Outlook writes them.
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid);
    if (!iana.isEmpty() && plain(iana))
        return icaltimezone_get_builtin_timezone(iana.constData());
    return nullptr;
}

icaltimezone *localZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    return id.isEmpty() ? nullptr : knownZone(id);
}

QString startText(const QDateTime &start)
{
    const double seconds = double(start.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString written = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!written.contains(u'.'))
        written += u".0"_s;
    return written;
}

QString identifier(const QString &uid, const QString &calendarId, const QDateTime &start, const QString &title)
{
    QString base = uid;
    if (base.isEmpty()) {
        const QString seed = calendarId + u'\n' + startText(start) + u'\n' + title;
        base = QUuid::createUuidV5(madeIdentifiers, seed).toString(QUuid::WithoutBraces).toUpper();
    }
    return base + u'@' + startText(start);
}

QString meetingURL(const QStringList &candidates)
{
    static const QRegularExpression pattern(
        uR"(https?://[^\s<>"']*?(?:meet\.google\.com|zoom\.us|teams\.microsoft\.com|teams\.live\.com|webex\.com|whereby\.com|meet\.jit\.si|facetime\.apple\.com)[^\s<>"']*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QRegularExpressionMatch match = pattern.match(candidate);
        if (!match.hasMatch())
            continue;
        // Checked as an address, kept as written: QUrl would lower the
        // scheme and host and rewrite escapes.
        const QString link = match.captured(0);
        const QUrl url(link, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            return link;
    }
    return {};
}

CalendarEvent fromOccurrence(icalcomponent *event, icaltimetype start, icaltimetype end, const CalendarInfo &calendar)
{
    return fromOccurrence(event, toDateTime(start), toDateTime(end), start.is_date, calendar);
}

CalendarEvent fromOccurrence(icalcomponent *event, const QDateTime &start, const QDateTime &end, bool allDay,
                             const CalendarInfo &calendar)
{
    CalendarEvent made;
    made.start = start;
    made.end = end;
    made.isAllDay = allDay;

    const QString summary = text(icalcomponent_get_summary(event));
    made.title = summary.isEmpty() ? u"Sans titre"_s : summary;
    made.location = text(icalcomponent_get_location(event));
    made.color = calendar.color.isValid() ? calendar.color : Color::systemRedDark();
    made.calendarTitle = calendar.title;

    QString link;
    if (icalproperty *url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
        link = text(icalproperty_get_url(url));
    made.meetingURL = meetingURL({link, made.location, text(icalcomponent_get_description(event))});

    // The title counts as the store gave it: "Sans titre" is ours.
    made.id = identifier(text(icalcomponent_get_uid(event)), calendar.id, made.start, summary);
    return made;
}

} // namespace CalendarEventMapping
