#include "CalendarEvent.h"

#include "shared/Format.h"

QString CalendarEvent::timeRange() const
{
    if (isAllDay)
        return QStringLiteral("Toute la journée");
    return Format::hour(start) + u" – " + Format::hour(end);
}
