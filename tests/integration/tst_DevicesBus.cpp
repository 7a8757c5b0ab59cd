#include "DevicesBusTests.h"
#include "fakes/TestMain.h"

#include <QApplication>

ORVO_TEST_MAIN(QApplication, TestPowerBus, TestBluetoothBus, TestDrivesBus, TestObjectManagerMirror)
