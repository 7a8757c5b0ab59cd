# Now playing end to end, with real processes on a private session bus: a
# fake MPRIS player and a real one (mpv with its MPRIS plugin) → the helper
# chain (perl, launcher, libtavric.so, the MPRIS framework) → the bridge → the
# service.
orvo_add_test(tst_nowplaying_e2e DBUS
    SOURCES tst_NowPlayingEndToEnd.cpp
        ${PROJECT_SOURCE_DIR}/tests/helper/FakeMprisPlayer.h ${PROJECT_SOURCE_DIR}/tests/helper/FakeMprisPlayer.cpp
    LIBRARIES tavric_testkit Qt6::DBus)
target_include_directories(tst_nowplaying_e2e PRIVATE ${PROJECT_SOURCE_DIR}/tests/helper)
add_dependencies(tst_nowplaying_e2e tavric tavric_launcher mediaremote_mpris orvonotify)
