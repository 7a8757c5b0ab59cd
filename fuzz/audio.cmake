# What the sound server says of its sinks.
pkg_check_modules(ORVO_FUZZ_PULSE REQUIRED IMPORTED_TARGET libpulse libpulse-mainloop-glib)
set(audio_src ${PROJECT_SOURCE_DIR}/src)
orvo_add_fuzzer(fuzz_pulse_sinks pulse_sinks.cpp ${audio_src}/services/audio/PulseAudioClient.cpp
    ${audio_src}/services/audio/AudioBackend.h ${audio_src}/shared/MainQueue.cpp ${audio_src}/shared/Clock.cpp
    ${audio_src}/shared/Log.cpp)
set_target_properties(fuzz_pulse_sinks PROPERTIES AUTOMOC ON)
target_include_directories(fuzz_pulse_sinks PRIVATE ${audio_src})
target_link_libraries(fuzz_pulse_sinks PRIVATE Qt6::Core Qt6::Gui Qt6::Qml PkgConfig::ORVO_FUZZ_PULSE)
