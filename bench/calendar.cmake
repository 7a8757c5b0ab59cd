# Calendar: the folder of calendar files at 1,000 to 10,000 files
# (bench/calendar-folder.sh runs it): main-thread stalls and memory.
qt_add_executable(calendar_folder_driver calendar_folder_driver.cpp)
target_link_libraries(calendar_folder_driver PRIVATE orvo)
