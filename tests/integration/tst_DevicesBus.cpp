#include "DevicesBusTests.h"
#include "fakes/TestMain.h"

ORVO_TEST_MAIN(QApplication, TestPowerBus, TestBluetoothBus, TestDrivesBus, TestObjectManagerMirror)
