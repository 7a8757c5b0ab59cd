# Calendar: iCalendar files of the calendar folder, through the reader's
# limits, libical and the expansion and mapping of their events.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_FUZZ_ICAL REQUIRED IMPORTED_TARGET libical)
set(calendar_dir ${PROJECT_SOURCE_DIR}/src/services/calendar)
orvo_add_fuzzer(fuzz_calendar_ics calendar_ics.cpp
    ${calendar_dir}/IcsDocument.cpp ${calendar_dir}/IcalOccurrences.cpp ${calendar_dir}/CalendarEventMapping.cpp ${PROJECT_SOURCE_DIR}/src/shared/values/CalendarEvent.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/Format.cpp ${PROJECT_SOURCE_DIR}/src/shared/Clock.cpp)
set_target_properties(fuzz_calendar_ics PROPERTIES AUTOMOC OFF)
target_include_directories(fuzz_calendar_ics PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_calendar_ics PRIVATE Qt6::Core Qt6::Gui Qt6::Qml PkgConfig::ORVO_FUZZ_ICAL)
# The calendar server's sources (key files the registry publishes).
pkg_check_modules(ORVO_FUZZ_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
orvo_add_fuzzer(fuzz_eds_sources eds_sources.cpp ${calendar_dir}/EdsSources.cpp)
set_target_properties(fuzz_eds_sources PROPERTIES AUTOMOC OFF)
target_include_directories(fuzz_eds_sources PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_eds_sources PRIVATE Qt6::Core Qt6::Gui Qt6::DBus Qt6::QmlIntegration PkgConfig::ORVO_FUZZ_GLIB)
