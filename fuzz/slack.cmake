# The Slack store's reader of outside records (property lists).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_FUZZ_SLACK REQUIRED IMPORTED_TARGET sqlite3 libplist-2.0 dbus-1)
orvo_add_fuzzer(fuzz_slack_record slack_record.cpp ${PROJECT_SOURCE_DIR}/src/services/slack/NotificationDatabase.cpp
    ${PROJECT_SOURCE_DIR}/src/services/slack/NotificationStore.cpp ${PROJECT_SOURCE_DIR}/src/shared/Log.cpp)
# The notification recorder's reading of the Notify calls it sees on the bus.
orvo_add_fuzzer(fuzz_slack_notify slack_notify.cpp ${PROJECT_SOURCE_DIR}/src/services/slack/NotifyCall.cpp)
foreach(target fuzz_slack_record fuzz_slack_notify)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endforeach()
target_link_libraries(fuzz_slack_record PRIVATE Qt6::Core Qt6::Qml PkgConfig::ORVO_FUZZ_SLACK)
target_link_libraries(fuzz_slack_notify PRIVATE Qt6::Core PkgConfig::ORVO_FUZZ_SLACK)
# The launcher badge a peer on the session bus announces.
# The platform's file also loads the entry's icon: the icon code comes along.
set(slack_icon_src ${PROJECT_SOURCE_DIR}/src/platform/DesktopSlackProbe.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/DesktopApps.cpp ${PROJECT_SOURCE_DIR}/src/shared/BoundedImage.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/DecodeLane.cpp ${PROJECT_SOURCE_DIR}/src/shared/MainQueue.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/Clock.cpp ${PROJECT_SOURCE_DIR}/src/shared/Log.cpp)
orvo_add_fuzzer(fuzz_slack_badge slack_badge.cpp ${PROJECT_SOURCE_DIR}/src/services/slack/SlackPlatform.cpp
    ${slack_icon_src})
# The desktop entry's icon, read and decoded off the main thread.
orvo_add_fuzzer(fuzz_slack_icon slack_icon.cpp ${slack_icon_src})
foreach(target fuzz_slack_badge fuzz_slack_icon)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Gui Qt6::DBus)
endforeach()
