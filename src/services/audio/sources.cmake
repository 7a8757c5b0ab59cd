list(APPEND ORVO_SOURCES
    services/audio/AudioOutput.h services/audio/AudioOutput.cpp
    services/audio/AudioService.h services/audio/AudioService.cpp
)
