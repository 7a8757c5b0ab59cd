# What any web page can send the program: its own URLs (the command router)
# and the folder a capture link asks for.
set(app_src ${PROJECT_SOURCE_DIR}/src)
orvo_add_fuzzer(fuzz_url_commands url_commands.cpp ${app_src}/app/UrlCommandRouter.cpp
    ${app_src}/app/CaptureFolder.cpp ${app_src}/settings/SettingsPane.cpp ${app_src}/shared/SettingsEnums.h
    ${app_src}/shared/Log.cpp)
orvo_add_fuzzer(fuzz_capture_folder capture_folder.cpp ${app_src}/app/CaptureFolder.cpp ${app_src}/shared/Log.cpp)
set_target_properties(fuzz_url_commands PROPERTIES AUTOMOC ON)
set_target_properties(fuzz_capture_folder PROPERTIES AUTOMOC OFF)
foreach(target fuzz_url_commands fuzz_capture_folder)
    target_include_directories(${target} PRIVATE ${app_src})
    target_link_libraries(${target} PRIVATE Qt6::Core)
endforeach()
target_link_libraries(fuzz_url_commands PRIVATE Qt6::Gui Qt6::QmlIntegration)
