pkg_check_modules(ORVO_SLACK REQUIRED IMPORTED_TARGET GLOBAL sqlite3 libplist-2.0 dbus-1)
list(APPEND ORVO_SOURCES
    services/slack/SlackService.h services/slack/SlackService.cpp
    services/slack/SlackPlatform.h services/slack/SlackPlatform.cpp
    services/slack/NotificationDatabase.h services/slack/NotificationDatabase.cpp
    services/slack/NotificationRecorder.h services/slack/NotificationRecorder.cpp
    services/slack/NotificationStore.h services/slack/NotificationStore.cpp
    services/slack/NotifyCall.h services/slack/NotifyCall.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_SLACK)
