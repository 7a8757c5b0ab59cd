list(APPEND ORVO_SOURCES
    services/slack/SlackNotification.h
    services/slack/SlackService.h services/slack/SlackService.cpp
)
