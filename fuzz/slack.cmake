# The Slack store's reader of outside records (property lists).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_FUZZ_SLACK REQUIRED IMPORTED_TARGET sqlite3 libplist-2.0)
orvo_add_fuzzer(fuzz_slack_record slack_record.cpp ${PROJECT_SOURCE_DIR}/src/services/slack/NotificationDatabase.cpp)
set_target_properties(fuzz_slack_record PROPERTIES AUTOMOC OFF)
target_include_directories(fuzz_slack_record PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_slack_record PRIVATE Qt6::Core Qt6::Qml PkgConfig::ORVO_FUZZ_SLACK)
