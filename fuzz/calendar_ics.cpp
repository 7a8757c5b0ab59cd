// Any text as an iCalendar file of the calendar folder: read with the
// folder's limits, its events expanded over a two-day window and mapped to
// calendar events. Checked:
// - every occurrence overlaps the window (one that takes no time starts
//   inside it), has a valid start and an end not before it;
// - each event (a VEVENT of the file) keeps at most its share of
//   occurrences;
// - the same file read again gives the same events and warnings (nothing
//   depends on what an earlier file left in libical's zone caches or
//   elsewhere), unless an event ran out of its share of time.
#include "services/calendar/IcalOccurrences.h"
#include "services/calendar/IcsDocument.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QList<CalendarEvent> read(const QByteArray &text, const QDateTime &from, const QDateTime &to, QStringList *warnings)
{
    IcsDocument document(text);
    if (!document.usable())
        return {};
    const CalendarInfo calendar{QStringLiteral("cal"), QStringLiteral("Perso"), QStringLiteral("Fichiers"), {}};
    document.property("X-WR-CALNAME");
    QList<CalendarEvent> events = document.occurrences(from, to, calendar);
    *warnings = document.warnings();
    return events;
}

// The events the expansion starts from: the VEVENTs of each calendar of
// the file (or the file's lone VEVENT), as libical reads them.
std::size_t eventsIn(const QByteArray &text)
{
    if (text.isEmpty() || !IcsDocument(text).usable())
        return 0;
    icalcomponent *root = icalparser_parse_string(text.constData());
    const auto count = [](icalcomponent *calendar) {
        std::size_t found = 0;
        for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            ++found;
        return found;
    };
    std::size_t found = 0;
    switch (icalcomponent_isa(root)) {
    case ICAL_VEVENT_COMPONENT:
        found = 1;
        break;
    case ICAL_VCALENDAR_COMPONENT:
        found = count(root);
        break;
    default:
        for (icalcomponent *calendar = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); calendar;
             calendar = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            found += count(calendar);
    }
    icalcomponent_free(root);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QDateTime from(QDate(2026, 3, 14), QTime(0, 0));
    static const QDateTime to = from.addDays(2);
    QStringList warnings;
    const QList<CalendarEvent> events = read(text, from, to, &warnings);
    check(events.size() <= qsizetype(eventsIn(text)) * IcalOccurrences::Limits().eventOccurrences);
    for (const CalendarEvent &event : events) {
        check(event.start.isValid() && event.end.isValid());
        check(event.start < to);
        check(event.end > from || (event.end <= event.start && event.start >= from));
    }
    // Unless a read ran out of time (its share of time depends on the
    // machine's load, not on the file).
    QStringList warningsAgain;
    const QList<CalendarEvent> again = read(text, from, to, &warningsAgain);
    const auto cut = [](const QStringList &lines) {
        return std::any_of(lines.begin(), lines.end(), [](const QString &line) {
            return line.contains(u"left out");
        });
    };
    if (!cut(warnings) && !cut(warningsAgain))
        check(again == events && warningsAgain == warnings);
    return 0;
}
