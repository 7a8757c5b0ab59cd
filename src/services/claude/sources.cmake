list(APPEND ORVO_SOURCES
    services/claude/ClaudeAlert.h
    services/claude/ClaudeLimit.h
    services/claude/ClaudeStatus.h
    services/claude/ClaudeUsage.h
    services/claude/ClaudeError.h
    services/claude/ClaudeCredentials.h
    services/claude/ClaudeParsers.h services/claude/ClaudeParsers.cpp
    services/claude/RegularFile.h services/claude/RegularFile.cpp
    services/claude/SecretTool.h services/claude/SecretTool.cpp
    services/claude/ClaudeCredentialStore.h services/claude/ClaudeCredentialStore.cpp
    services/claude/BlockingHttp.h services/claude/BlockingHttp.cpp
    services/claude/ClaudeUsageFetch.h services/claude/ClaudeUsageFetch.cpp
    services/claude/UsageWorkers.h services/claude/UsageWorkers.cpp
    services/claude/UsageRefreshCore.h services/claude/UsageRefreshCore.cpp
    services/claude/UsageAlerts.h services/claude/UsageAlerts.cpp
    services/claude/ClaudeUsageService.h services/claude/ClaudeUsageService.cpp
)
