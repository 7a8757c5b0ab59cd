# Now playing: the helper's output lines as the app cuts and decodes them,
# and the `Exec` value of the music applications' desktop entries.
set(nowplaying_dir ${PROJECT_SOURCE_DIR}/src/services/nowplaying)
orvo_add_fuzzer(fuzz_nowplaying_lines nowplaying_lines.cpp ${nowplaying_dir}/BridgeLineDecoder.cpp
    ${nowplaying_dir}/MediaRemotePayload.cpp)
orvo_add_fuzzer(fuzz_desktop_exec desktop_exec.cpp ${nowplaying_dir}/DesktopEntryLauncher.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/DesktopApps.cpp)
set_target_properties(fuzz_desktop_exec PROPERTIES AUTOMOC OFF)
foreach(target fuzz_nowplaying_lines fuzz_desktop_exec)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE Qt6::Core)
endforeach()
