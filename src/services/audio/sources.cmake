# The default output on the sound server (PulseAudio, or PipeWire's pulse
# server), through libpulse on the GLib main loop that Qt's dispatcher runs.
pkg_check_modules(ORVO_PULSE REQUIRED IMPORTED_TARGET libpulse libpulse-mainloop-glib)
list(APPEND ORVO_SOURCES
    services/audio/AudioBackend.h
    services/audio/AudioOutputSymbol.h services/audio/AudioOutputSymbol.cpp
    services/audio/AudioService.h services/audio/AudioService.cpp
    services/audio/PulseAudioClient.h services/audio/PulseAudioClient.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_PULSE)
