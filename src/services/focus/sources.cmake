list(APPEND ORVO_SOURCES
    services/focus/FocusService.h services/focus/FocusService.cpp
    services/focus/BrownNoisePlayer.h services/focus/BrownNoisePlayer.cpp
    services/focus/BrownNoiseGenerator.h services/focus/BrownNoiseGenerator.cpp
    services/focus/NoiseOutput.h services/focus/NoiseOutput.cpp
)

# The noise's output (a stream of its own on the sound server, fed from
# libpulse's threaded main loop) is a module loaded when the noise first
# plays (makeDefaultNoiseOutput).
add_library(orvo_noise MODULE services/focus/PulseNoiseOutput.cpp)
target_include_directories(orvo_noise PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvo_noise PRIVATE Qt6::Core PkgConfig::ORVO_PULSE)
set_target_properties(orvo_noise PROPERTIES PREFIX lib CXX_VISIBILITY_PRESET hidden)
install(TARGETS orvo_noise LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvo)
function(orvo_noise_before_program)
    # Built with the library, so the program and every test find it.
    add_dependencies(orvo orvo_noise)
endfunction()
cmake_language(DEFER CALL orvo_noise_before_program)
