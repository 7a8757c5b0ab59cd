// Any text as an iCalendar file of the calendar folder: parsed by libical,
// its events expanded over a two-day window and mapped to calendar events.
#include "services/calendar/IcalOccurrences.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    icalcomponent *root = icalparser_parse_string(text.constData());
    if (!root)
        return 0;
    static const QDateTime from(QDate(2026, 3, 14), QTime(0, 0));
    static const QDateTime to = from.addDays(2);
    const CalendarInfo calendar{QStringLiteral("cal"), QStringLiteral("Perso"), QStringLiteral("Fichiers"), {}};
    IcalOccurrences::inWindow(root, from, to, calendar);
    icalcomponent_free(root);
    return 0;
}
