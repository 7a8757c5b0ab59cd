list(APPEND ORVO_SOURCES
    services/power/PowerService.h services/power/PowerService.cpp
    services/power/PowerReading.h
    services/power/PowerSource.h
    services/power/UPowerSource.h services/power/UPowerSource.cpp
)
