# The calendar service against a real calendar server (Evolution Data Server):
# its registry and calendar factory run on a private session bus with a
# temporary home, started by the test. The test makes its calendar and events
# through the server's own client library, as the user's calendar program
# would; the program reads them over the bus.
pkg_check_modules(ORVO_LIBECAL REQUIRED IMPORTED_TARGET libecal-2.0)
orvo_add_test(tst_calendareds SOURCES tst_CalendarEds.cpp DBUS LIBRARIES PkgConfig::ORVO_LIBECAL)
set_tests_properties(tst_calendareds PROPERTIES TIMEOUT 180)
# Tokyo: not the machine's zone, so floating times show which zone reads them.
set_property(TEST tst_calendareds APPEND PROPERTY ENVIRONMENT "TZ=Asia/Tokyo")
# The real server client on a private bus where the server cannot be started
# (no service folder): the folder of iCalendar files is read.
orvo_add_test(tst_calendarnoserver SOURCES tst_CalendarNoServer.cpp
    BUS_CONFIG ${CMAKE_CURRENT_SOURCE_DIR}/data/session-without-services.conf)
set_tests_properties(tst_calendarnoserver PROPERTIES TIMEOUT 180)
# The same client against a fake server that starts late, stalls, leaves,
# answers other types and sends odd signals; on a bus that starts nothing, so
# that the real server is never started in its place.
orvo_add_test(tst_calendaredspeers SOURCES tst_CalendarEdsPeers.cpp
    BUS_CONFIG ${CMAKE_CURRENT_SOURCE_DIR}/data/session-without-services.conf)
set_tests_properties(tst_calendaredspeers PROPERTIES TIMEOUT 300)
