list(APPEND ORVO_SOURCES
    settings/SettingsPane.h settings/SettingsPane.cpp
    settings/SettingsRouter.h settings/SettingsRouter.cpp
    settings/SettingsWindowController.h settings/SettingsWindowController.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/panes/sources.cmake)
