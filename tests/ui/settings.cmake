# The settings window on each pane built, rendered offscreen: rows found by
# name, their texts, visibility and state, a few pixels; renders kept for a look.
orvo_add_test(tst_settingsview SOURCES tst_SettingsView.cpp GUI LIBRARIES orvo_viewharness)
target_compile_definitions(tst_settingsview PRIVATE ORVO_VERSION_TEXT="${PROJECT_VERSION}")
