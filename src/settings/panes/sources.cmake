# The settings window's panes (`<Name>Pane.qml`) with their C++ presenters.
file(GLOB orvo_pane_qml CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/*.qml)
file(GLOB orvo_pane_cpp CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/*.h ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ORVO_QML_FILES ${orvo_pane_qml})
list(APPEND ORVO_SOURCES ${orvo_pane_cpp})
