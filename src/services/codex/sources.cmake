find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_ZSTD REQUIRED IMPORTED_TARGET libzstd)
list(APPEND ORVO_SOURCES
    services/codex/CodexUsage.h
    services/codex/CodexError.h
    services/codex/CodexParsers.h services/codex/CodexParsers.cpp
    services/codex/CodexSessionLogs.h services/codex/CodexSessionLogs.cpp
    services/codex/CodexUsageFetch.h services/codex/CodexUsageFetch.cpp
    services/codex/CodexUsageService.h services/codex/CodexUsageService.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_ZSTD)
