# The calendar service against a real calendar server (Evolution Data Server):
# its registry and calendar factory run on a private session bus with a
# temporary home, started by the test.
orvo_add_test(tst_calendareds SOURCES tst_CalendarEds.cpp DBUS)
set_tests_properties(tst_calendareds PROPERTIES TIMEOUT 180)
# Tokyo: not the machine's zone, so floating times show which zone reads them.
set_property(TEST tst_calendareds APPEND PROPERTY ENVIRONMENT "TZ=Asia/Tokyo")
# The real server client on a private bus where the server cannot be started
# (no service folder): the folder of iCalendar files is read.
orvo_add_test(tst_calendarnoserver SOURCES tst_CalendarNoServer.cpp
    BUS_CONFIG ${CMAKE_CURRENT_SOURCE_DIR}/data/session-without-services.conf)
set_tests_properties(tst_calendarnoserver PROPERTIES TIMEOUT 180)
