list(APPEND ORVO_SOURCES
    services/devices/BluetoothDevice.h
    services/devices/BluetoothSource.h
    services/devices/BlueZSource.h services/devices/BlueZSource.cpp
    services/devices/DevicesService.h services/devices/DevicesService.cpp
    services/devices/DisplaySource.h
    services/devices/DriveSource.h
    services/devices/ExternalDisplay.h
    services/devices/ExternalDrive.h
    services/devices/QtDisplaySource.h services/devices/QtDisplaySource.cpp
    services/devices/UDisksSource.h services/devices/UDisksSource.cpp
)
