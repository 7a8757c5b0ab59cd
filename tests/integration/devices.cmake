# The power and devices services against their system services on a private
# bus: python3-dbusmock's UPower, power-profiles-daemon and BlueZ, a fake
# UDisks2 and a scripted object manager.
orvo_add_test(tst_devicesbus SOURCES DevicesBusTests.h tst_DevicesBus.cpp tst_PowerBus.cpp tst_BluetoothBus.cpp tst_DrivesBus.cpp
    tst_ObjectManagerMirror.cpp DBUS)

# The live island reading a mocked UPower: unplugging shows the charging
# wings (screenshots in <build>/tests/integration/artifacts-devices).
add_test(NAME e2e_devices
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/devices_e2e.sh $<TARGET_FILE:orvo_app>
                 ${CMAKE_CURRENT_BINARY_DIR}/artifacts-devices)
set_tests_properties(e2e_devices PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
