# One folder per service domain: the service, its value types and its helpers.
list(APPEND ORVO_SOURCES
    services/audio/AudioOutput.h
    services/calendar/CalendarEvent.h services/calendar/CalendarEvent.cpp
    services/claude/ClaudeAlert.h
    services/claude/ClaudeLimit.h
    services/devices/DeviceBattery.h
    services/devices/Peripheral.h services/devices/Peripheral.cpp
    services/power/PowerState.h
    services/slack/SlackNotification.h
)
