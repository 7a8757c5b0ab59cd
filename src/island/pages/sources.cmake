# The ten page views of the expanded island (`<Page>PageView.qml`, found by
# name), with the C++ presenters and painted items they draw with.
file(GLOB orvo_page_qml CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/*.qml)
file(GLOB orvo_page_cpp CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/*.h ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ORVO_QML_FILES ${orvo_page_qml})
list(APPEND ORVO_SOURCES ${orvo_page_cpp})
