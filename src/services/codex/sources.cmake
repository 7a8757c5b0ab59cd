list(APPEND ORVO_SOURCES
    services/codex/CodexUsage.h
    services/codex/CodexUsageService.h services/codex/CodexUsageService.cpp
)
