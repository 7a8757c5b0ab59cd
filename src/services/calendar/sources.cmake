# Calendar: events of today and tomorrow from the desktop's calendar server
# (over its bus interfaces) or a folder of iCalendar files (libical),
# reminders, meeting links.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_CALENDAR REQUIRED IMPORTED_TARGET libical gio-2.0 gio-unix-2.0)
list(APPEND ORVO_SOURCES
    services/calendar/CalendarInfo.h
    services/calendar/CalendarStore.h
    services/calendar/CalendarDesktop.h
    services/calendar/CalendarEventMapping.h services/calendar/CalendarEventMapping.cpp
    services/calendar/IcalOccurrences.h services/calendar/IcalOccurrences.cpp
    services/calendar/IcsDocument.h services/calendar/IcsDocument.cpp
    services/calendar/FolderWatch.h services/calendar/FolderWatch.cpp
    services/calendar/IcsFolderStore.h services/calendar/IcsFolderStore.cpp
    services/calendar/EdsSources.h services/calendar/EdsSources.cpp
    services/calendar/EdsCalendarStore.h services/calendar/EdsCalendarStore.cpp
    services/calendar/CombinedCalendarStore.h services/calendar/CombinedCalendarStore.cpp
    services/calendar/DefaultCalendarStore.h services/calendar/DefaultCalendarStore.cpp
    services/calendar/GioCalendarDesktop.h services/calendar/GioCalendarDesktop.cpp
    services/calendar/CalendarService.h services/calendar/CalendarService.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_CALENDAR)
