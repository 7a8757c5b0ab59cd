# What UDisks2 and BlueZ publish on the bus, read by the object mirror and
# the devices' readers.
set(devices_src ${PROJECT_SOURCE_DIR}/src)
orvo_add_fuzzer(fuzz_dbus_objects dbus_objects.cpp ${devices_src}/platform/ObjectManagerMirror.cpp
    ${devices_src}/platform/DBusCall.h ${devices_src}/platform/UPowerClient.cpp
    ${devices_src}/services/devices/UDisksSource.cpp ${devices_src}/services/devices/BlueZSource.cpp
    ${devices_src}/services/devices/DriveSource.h ${devices_src}/services/devices/BluetoothSource.h
    ${devices_src}/shared/MainQueue.cpp ${devices_src}/shared/Clock.cpp ${devices_src}/shared/Log.cpp)
set_target_properties(fuzz_dbus_objects PROPERTIES AUTOMOC ON)
target_include_directories(fuzz_dbus_objects PRIVATE ${devices_src})
target_link_libraries(fuzz_dbus_objects PRIVATE Qt6::Core Qt6::DBus Qt6::Gui Qt6::QmlIntegration)
