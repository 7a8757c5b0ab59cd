include(${CMAKE_CURRENT_LIST_DIR}/views/sources.cmake)
