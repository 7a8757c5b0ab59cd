# Codex's session logs: one scan of a large log, plain or zstd, by the reader
# the service uses (bench/codex-logs.sh times it and reads its peak memory).
qt_add_executable(codex_log_scan codex_log_scan.cpp)
target_link_libraries(codex_log_scan PRIVATE orvo)
