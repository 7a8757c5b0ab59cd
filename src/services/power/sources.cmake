list(APPEND ORVO_SOURCES
    services/power/PowerService.h services/power/PowerService.cpp
    services/power/PowerSource.h
    services/power/PowerState.h services/power/PowerState.cpp
    services/power/UPowerClient.h services/power/UPowerClient.cpp
    services/power/UPowerSource.h services/power/UPowerSource.cpp
)
