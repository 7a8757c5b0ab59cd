# One capture command: the report and the pictures of the panel and a
# settings-sized window, on the software backend.
if(benchmark_FOUND)
    qt_add_executable(bench_capture bench_capture.cpp)
    target_link_libraries(bench_capture PRIVATE orvo benchmark::benchmark)
endif()
