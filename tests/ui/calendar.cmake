# The calendar page: its presenter's texts and its states rendered offscreen.
orvo_add_test(tst_calendarpage SOURCES tst_CalendarPage.cpp GUI LIBRARIES orvo_viewharness)
set_property(TEST tst_calendarpage APPEND PROPERTY ENVIRONMENT "TZ=Europe/Paris")
