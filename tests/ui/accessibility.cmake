# The island as a screen reader meets it: announced transients, named
# buttons. Qt reports accessibility events only while its bridge is on the
# desktop's accessibility bus: on X11 (an Xvfb of its own), on a session bus
# of its own where the test starts that bus, the bridge forced on as when a
# screen reader runs. It draws with Qt Quick's software renderer: what it
# checks is what the bridge announces, and OpenGL under Xvfb is Mesa's, a
# driver unloaded before the sanitizer build's leak check, whose leaks
# cannot then be told from ours.
qt_add_executable(tst_islandaccessibility tst_IslandAccessibility.cpp)
target_link_libraries(tst_islandaccessibility PRIVATE orvo orvo_fakes orvo_viewharness Qt6::Test)
add_test(NAME tst_islandaccessibility
         COMMAND ${ORVO_TESTS_SOURCE_DIR}/own-home.sh ${CMAKE_CURRENT_BINARY_DIR}/tst_islandaccessibility.home
                 ${ORVO_TESTS_SOURCE_DIR}/integration/xvfb.sh "-screen 0 1280x800x24"
                 dbus-run-session -- $<TARGET_FILE:tst_islandaccessibility>)
set_tests_properties(tst_islandaccessibility PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND=software;QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1;LC_ALL=C.UTF-8;QT_LOGGING_RULES=*.debug=false"
    TIMEOUT 120)
