list(APPEND ORVO_SOURCES
    services/claude/ClaudeAlert.h
    services/claude/ClaudeLimit.h
    services/claude/ClaudeStatus.h
    services/claude/ClaudeUsage.h
    services/claude/ClaudeUsageService.h services/claude/ClaudeUsageService.cpp
)
