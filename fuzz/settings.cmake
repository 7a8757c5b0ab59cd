# The settings file, read key by key.
orvo_add_fuzzer(fuzz_settings_file settings_file.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/UserDefaults.cpp ${PROJECT_SOURCE_DIR}/src/shared/Log.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/MainQueue.cpp)
set_target_properties(fuzz_settings_file PROPERTIES AUTOMOC ON)
target_include_directories(fuzz_settings_file PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/shared)
target_link_libraries(fuzz_settings_file PRIVATE Qt6::Core)
