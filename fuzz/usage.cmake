# Usage limits: Claude's answers and Claude Code's credentials, Codex's live
# answer and one line of its session logs.
set(usage_src ${PROJECT_SOURCE_DIR}/src/services)
orvo_add_fuzzer(fuzz_claude_answers claude_answers.cpp ${usage_src}/claude/ClaudeParsers.cpp ${usage_src}/usage/UsageParsers.cpp)
orvo_add_fuzzer(fuzz_codex_live codex_live.cpp ${usage_src}/codex/CodexParsers.cpp ${usage_src}/usage/UsageParsers.cpp)
orvo_add_fuzzer(fuzz_codex_log_line codex_log_line.cpp ${usage_src}/codex/CodexParsers.cpp
    ${usage_src}/usage/UsageParsers.cpp)
foreach(target fuzz_claude_answers fuzz_codex_live fuzz_codex_log_line)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    # Qml for the value types' registration macros (header only).
    target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Qml)
endforeach()

# Codex's session log files, plain or compressed, cut into lines.
pkg_check_modules(FUZZ_ZSTD REQUIRED IMPORTED_TARGET libzstd)
orvo_add_fuzzer(fuzz_codex_session_logs codex_session_logs.cpp ${usage_src}/codex/CodexSessionLogs.cpp
    ${usage_src}/codex/CodexParsers.cpp ${usage_src}/usage/UsageParsers.cpp ${usage_src}/usage/RegularFile.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/Clock.cpp)
set_target_properties(fuzz_codex_session_logs PROPERTIES AUTOMOC OFF)
target_include_directories(fuzz_codex_session_logs PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_codex_session_logs PRIVATE Qt6::Core Qt6::Qml PkgConfig::FUZZ_ZSTD)
