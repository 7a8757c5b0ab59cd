# What the Claude and Codex usage services share: the usage window and status
# records, the refresh and alert rules, their worker threads, the parsers of
# dates and texts both read, the bounded reading of other programs' files and
# the runner of the command-line tools they ask.
list(APPEND ORVO_SOURCES
    services/usage/ClaudeLimit.h
    services/usage/ClaudeStatus.h
    services/usage/UsageParsers.h services/usage/UsageParsers.cpp
    services/usage/RegularFile.h services/usage/RegularFile.cpp
    services/usage/ChildProcess.h services/usage/ChildProcess.cpp
    services/usage/UsageHttp.h services/usage/UsageHttp.cpp
    services/usage/UsageWorkers.h services/usage/UsageWorkers.cpp
    services/usage/LimitAlerts.h services/usage/LimitAlerts.cpp
    services/usage/UsageRefreshCore.h services/usage/UsageRefreshCore.cpp
    services/usage/UsageAlerts.h services/usage/UsageAlerts.cpp
)
