# One folder per service domain: the service, its value types and its helpers.
list(APPEND ORVO_SOURCES
    services/audio/AudioOutput.h services/audio/AudioOutput.cpp
    services/audio/AudioService.h services/audio/AudioService.cpp
    services/calendar/CalendarEvent.h services/calendar/CalendarEvent.cpp
    services/calendar/CalendarInfo.h
    services/calendar/CalendarService.h services/calendar/CalendarService.cpp
    services/claude/ClaudeAlert.h
    services/claude/ClaudeLimit.h
    services/claude/ClaudeStatus.h
    services/claude/ClaudeUsage.h
    services/claude/ClaudeUsageService.h services/claude/ClaudeUsageService.cpp
    services/codex/CodexUsage.h
    services/codex/CodexUsageService.h services/codex/CodexUsageService.cpp
    services/devices/DeviceBattery.h
    services/devices/DevicesService.h services/devices/DevicesService.cpp
    services/devices/ExternalDisplay.h
    services/devices/ExternalDrive.h
    services/devices/Peripheral.h services/devices/Peripheral.cpp
    services/focus/FocusService.h services/focus/FocusService.cpp
    services/nowplaying/NowPlayingItem.h
    services/nowplaying/NowPlayingService.h services/nowplaying/NowPlayingService.cpp
    services/permissions/PermissionsCenter.h services/permissions/PermissionsCenter.cpp
    services/power/PowerService.h services/power/PowerService.cpp
    services/power/PowerState.h
    services/shelf/ShelfItem.h
    services/shelf/ShelfService.h services/shelf/ShelfService.cpp
    services/slack/SlackNotification.h
    services/slack/SlackService.h services/slack/SlackService.cpp
    services/weather/WeatherService.h services/weather/WeatherService.cpp
    services/weather/WeatherSnapshot.h services/weather/WeatherSnapshot.cpp
)
