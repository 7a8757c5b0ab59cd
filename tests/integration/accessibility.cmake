# The program as a screen reader reads it through the desktop's accessibility
# bus: a banner and wings told as notifications with their title and subtitle,
# each once, over rounds of wings and banners that follow one another (what
# was heard in <build>/tests/integration/artifacts-a11y). The dump of
# every settings pane (`a11y_e2e.sh <orvo> <folder> panes`) is run by hand
# until the secret field of the Claude pane is named on the bus.
add_test(NAME e2e_accessibility
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/a11y_e2e.sh $<TARGET_FILE:orvo_app>
                 ${CMAKE_CURRENT_BINARY_DIR}/artifacts-a11y banners)
set_tests_properties(e2e_accessibility PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
