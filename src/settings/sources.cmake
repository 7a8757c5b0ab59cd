list(APPEND ORVO_SOURCES
    settings/SettingsPane.h settings/SettingsPane.cpp
    settings/SettingsRouter.h settings/SettingsRouter.cpp
    settings/SettingsWindowController.h settings/SettingsWindowController.cpp
)
