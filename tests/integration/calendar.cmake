# The calendar service against a real calendar server (Evolution Data Server):
# its registry and calendar factory run on a private session bus with a
# temporary home, started by the test.
orvo_add_test(tst_calendareds SOURCES tst_CalendarEds.cpp DBUS)
set_tests_properties(tst_calendareds PROPERTIES TIMEOUT 180)
