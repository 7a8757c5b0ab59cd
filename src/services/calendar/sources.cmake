list(APPEND ORVO_SOURCES
    services/calendar/CalendarEvent.h services/calendar/CalendarEvent.cpp
    services/calendar/CalendarInfo.h
    services/calendar/CalendarService.h services/calendar/CalendarService.cpp
)
