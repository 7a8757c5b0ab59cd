# Memory in every state and start-up (bench/memory-cost.sh): album covers
# for the player's files.
qt_add_executable(cover_maker cover_maker.cpp)
target_link_libraries(cover_maker PRIVATE Qt6::Gui)
