# The program as a screen reader reads it through the desktop's accessibility
# bus: a banner and wings told as notifications with their title and subtitle,
# each once, over rounds of wings and banners that follow one another; every
# settings pane with no unnamed control; the Claude session key field named,
# a key typed into it read as its mask only (what was heard, the dump of
# every pane and what the key field told stay in
# <build>/tests/integration/artifacts-a11y).
add_test(NAME e2e_accessibility
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/a11y_e2e.sh $<TARGET_FILE:orvo_app>
                 ${CMAKE_CURRENT_BINARY_DIR}/artifacts-a11y all)
set_tests_properties(e2e_accessibility PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
