# One poll of the Slack notification store against 100,000 records.
if(benchmark_FOUND)
    qt_add_executable(bench_slack_poll bench_slack_poll.cpp)
    target_link_libraries(bench_slack_poll PRIVATE orvo benchmark::benchmark PkgConfig::ORVO_SLACK)
endif()
