# The settings window on each pane, rendered offscreen: rows found by name,
# their texts, visibility and state, a few pixels; renders kept for a look.
# One executable: each group of panes adds its test class header in
# settings/ and lists it in settings/main.cpp.
file(GLOB orvo_settingsview_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/settings/*.h ${CMAKE_CURRENT_SOURCE_DIR}/settings/*.cpp)
orvo_add_test(tst_settingsview SOURCES ${orvo_settingsview_sources} GUI LIBRARIES orvo_viewharness)
target_include_directories(tst_settingsview PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/settings)
target_compile_definitions(tst_settingsview PRIVATE ORVO_VERSION_TEXT="${PROJECT_VERSION}")
