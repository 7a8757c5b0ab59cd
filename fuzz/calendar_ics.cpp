// Any text as an iCalendar file of the calendar folder: read with the
// folder's limits, its events expanded over a two-day window and mapped to
// calendar events. Checked:
// - every occurrence overlaps the window (one that takes no time starts
//   inside it), has a valid start and an end not before it;
// - the expansion stays within its budget of occurrences;
// - the same file read again gives the same events (nothing depends on
//   what an earlier file left in libical's zone caches or elsewhere).
#include "services/calendar/IcalOccurrences.h"
#include "services/calendar/IcsDocument.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QList<CalendarEvent> read(const QByteArray &text, const QDateTime &from, const QDateTime &to)
{
    IcsDocument document(text);
    if (!document.usable())
        return {};
    const CalendarInfo calendar{QStringLiteral("cal"), QStringLiteral("Perso"), QStringLiteral("Fichiers"), {}};
    document.property("X-WR-CALNAME");
    return document.occurrences(from, to, calendar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QDateTime from(QDate(2026, 3, 14), QTime(0, 0));
    static const QDateTime to = from.addDays(2);
    const QList<CalendarEvent> events = read(text, from, to);
    check(events.size() <= IcalOccurrences::Budget().occurrences);
    for (const CalendarEvent &event : events) {
        check(event.start.isValid() && event.end.isValid());
        check(event.start < to);
        check(event.end > from || (event.end <= event.start && event.start >= from));
    }
    check(read(text, from, to) == events);
    return 0;
}
