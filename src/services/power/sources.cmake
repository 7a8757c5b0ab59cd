list(APPEND ORVO_SOURCES
    services/power/PowerService.h services/power/PowerService.cpp
    services/power/PowerState.h
)
