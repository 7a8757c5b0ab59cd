list(APPEND ORVO_SOURCES
    services/devices/DeviceBattery.h
    services/devices/DevicesService.h services/devices/DevicesService.cpp
    services/devices/ExternalDisplay.h
    services/devices/ExternalDrive.h
    services/devices/Peripheral.h services/devices/Peripheral.cpp
)
