list(APPEND ORVO_SOURCES
    services/focus/FocusService.h services/focus/FocusService.cpp
    services/focus/BrownNoisePlayer.h services/focus/BrownNoisePlayer.cpp
    services/focus/BrownNoiseGenerator.h services/focus/BrownNoiseGenerator.cpp
    services/focus/NoiseOutput.h services/focus/NoiseOutput.cpp
)

# The noise's Qt Multimedia output is a module loaded when the noise first
# plays, so Qt Multimedia is not in memory before (makeDefaultNoiseOutput).
add_library(orvo_noise MODULE services/focus/QtNoiseOutput.cpp)
target_include_directories(orvo_noise PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvo_noise PRIVATE Qt6::Multimedia)
set_target_properties(orvo_noise PROPERTIES PREFIX lib CXX_VISIBILITY_PRESET hidden)
install(TARGETS orvo_noise LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvo)
function(orvo_noise_before_program)
    # Built with the library, so the program and every test find it.
    add_dependencies(orvo orvo_noise)
endfunction()
cmake_language(DEFER CALL orvo_noise_before_program)
