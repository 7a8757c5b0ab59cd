list(APPEND ORVO_SOURCES
    services/focus/FocusService.h services/focus/FocusService.cpp
    services/focus/BrownNoisePlayer.h services/focus/BrownNoisePlayer.cpp
    services/focus/BrownNoiseGenerator.h services/focus/BrownNoiseGenerator.cpp
    services/focus/NoiseOutput.h services/focus/NoiseOutput.cpp
)
list(APPEND ORVO_LIBRARIES Qt6::Multimedia)
