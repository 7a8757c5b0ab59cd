# The power and devices services against their system services on a private
# bus: python3-dbusmock's UPower, power-profiles-daemon and BlueZ, and a fake
# UDisks2.
orvo_add_test(tst_devicesbus SOURCES DevicesBusTests.h tst_DevicesBus.cpp tst_PowerBus.cpp tst_BluetoothBus.cpp tst_DrivesBus.cpp DBUS)
