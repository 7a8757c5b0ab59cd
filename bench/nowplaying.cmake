# Now playing: latency from a player's change to the island model, and the
# program's CPU while a player plays (bench/nowplaying-*.sh run them on a
# private session bus).
if(TARGET tavric)
    qt_add_executable(nowplaying_bench_driver nowplaying_bench_driver.cpp
        ${PROJECT_SOURCE_DIR}/tests/helper/FakeMprisPlayer.h ${PROJECT_SOURCE_DIR}/tests/helper/FakeMprisPlayer.cpp)
    target_include_directories(nowplaying_bench_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests/helper)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
    target_link_libraries(nowplaying_bench_driver PRIVATE orvo Qt6::DBus Qt6::Test)
    add_dependencies(nowplaying_bench_driver tavric tavric_launcher mediaremote_mpris orvonotify)
endif()
