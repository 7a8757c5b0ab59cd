# The shelf's stored list (read back from the user's settings file).
orvo_add_fuzzer(fuzz_shelf_items shelf_items.cpp
    ${PROJECT_SOURCE_DIR}/src/services/shelf/ShelfItemCodec.cpp
    ${PROJECT_SOURCE_DIR}/src/services/shelf/ShelfItem.h)
set_target_properties(fuzz_shelf_items PROPERTIES AUTOMOC ON)
target_include_directories(fuzz_shelf_items PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_shelf_items PRIVATE Qt6::Core Qt6::QmlIntegration)

# Images from outside, decoded within their budget (shelf thumbnails, artwork).
orvo_add_fuzzer(fuzz_bounded_image bounded_image.cpp ${PROJECT_SOURCE_DIR}/src/shared/BoundedImage.cpp)
set_target_properties(fuzz_bounded_image PROPERTIES AUTOMOC OFF)
target_include_directories(fuzz_bounded_image PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_bounded_image PRIVATE Qt6::Gui)

# What a drop on the shelf carries.
orvo_add_fuzzer(fuzz_shelf_drop shelf_drop.cpp ${PROJECT_SOURCE_DIR}/src/services/shelf/ShelfDropItem.cpp
    ${PROJECT_SOURCE_DIR}/src/services/shelf/ShelfFiles.cpp)
set_target_properties(fuzz_shelf_drop PROPERTIES AUTOMOC OFF)
target_include_directories(fuzz_shelf_drop PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_shelf_drop PRIVATE Qt6::Core)
