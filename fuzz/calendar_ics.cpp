// Any text as an iCalendar file of the calendar folder: read with the
// folder's limits, its events expanded over a two-day window and mapped to
// calendar events.
#include "services/calendar/IcsDocument.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    IcsDocument document(text);
    if (!document.usable())
        return 0;
    static const QDateTime from(QDate(2026, 3, 14), QTime(0, 0));
    static const QDateTime to = from.addDays(2);
    const CalendarInfo calendar{QStringLiteral("cal"), QStringLiteral("Perso"), QStringLiteral("Fichiers"), {}};
    document.property("X-WR-CALNAME");
    document.occurrences(from, to, calendar);
    return 0;
}
