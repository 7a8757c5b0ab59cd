# The shelf's stored list (read back from the user's settings file).
orvo_add_fuzzer(fuzz_shelf_items shelf_items.cpp
    ${PROJECT_SOURCE_DIR}/src/services/shelf/ShelfItemCodec.cpp
    ${PROJECT_SOURCE_DIR}/src/services/shelf/ShelfItem.h)
set_target_properties(fuzz_shelf_items PROPERTIES AUTOMOC ON)
target_include_directories(fuzz_shelf_items PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_shelf_items PRIVATE Qt6::Core Qt6::QmlIntegration)
