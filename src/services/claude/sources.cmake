list(APPEND ORVO_SOURCES
    services/claude/ClaudeUsage.h
    services/claude/ClaudeError.h
    services/claude/ClaudeCredentials.h
    services/claude/ClaudeParsers.h services/claude/ClaudeParsers.cpp
    services/claude/SecretTool.h services/claude/SecretTool.cpp
    services/claude/KeyringLock.h services/claude/KeyringLock.cpp
    services/claude/ClaudeCredentialStore.h services/claude/ClaudeCredentialStore.cpp
    services/claude/ClaudeUsageFetch.h services/claude/ClaudeUsageFetch.cpp
    services/claude/ClaudeUsageService.h services/claude/ClaudeUsageService.cpp
)
