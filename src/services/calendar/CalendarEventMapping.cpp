#include "CalendarEventMapping.h"

#include "design/Color.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include <charconv>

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

QDateTime toDateTime(icaltimetype time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    if (icaltime_is_utc(time))
        return QDateTime(date, QTime(time.hour, time.minute, time.second), Qt::UTC);
    if (time.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone), Qt::UTC);
    return QDateTime(date, QTime(time.hour, time.minute, time.second));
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
    CalendarEvent made;
    made.start = toDateTime(start);
    made.end = toDateTime(end);
    made.isAllDay = start.is_date;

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
