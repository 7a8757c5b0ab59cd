list(APPEND ORVO_SOURCES
    settings/SettingsPane.h settings/SettingsPane.cpp
    settings/SettingsRouter.h settings/SettingsRouter.cpp
    settings/SettingsPaneTable.h settings/SettingsPaneTable.cpp
    settings/SettingsWindowController.h settings/SettingsWindowController.cpp
)
# The window's root view and the small components every pane is made of.
list(APPEND ORVO_QML_FILES
    settings/SettingsRootView.qml
    settings/SidebarBrandHeader.qml
    settings/SettingsForm.qml
    settings/FocusRing.qml
    settings/SettingsSection.qml
    settings/SettingsRow.qml
    settings/SettingsToggleRow.qml
    settings/SettingsSwitch.qml
    settings/SettingsButton.qml
    settings/SymbolButton.qml
    settings/SettingsPickerRow.qml
    settings/SettingsSegmentedRow.qml
    settings/SettingsTextFieldRow.qml
    settings/SettingsSecureFieldRow.qml
    settings/SettingsSliderRow.qml
    settings/PaneHeader.qml
    settings/StatusPill.qml
    settings/InfoRow.qml
    settings/SettingsMenuPopup.qml
    settings/SettingsMenuChoice.qml
    settings/SettingsMenuStyle.qml
)
set_source_files_properties(settings/SettingsMenuStyle.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
include(${CMAKE_CURRENT_LIST_DIR}/panes/sources.cmake)
# The about pane shows the version of the build.
set_source_files_properties(settings/panes/AboutPanePresenter.cpp PROPERTIES
    COMPILE_DEFINITIONS ORVO_VERSION="${PROJECT_VERSION}")
