#include "DevicesTests.h"
#include "fakes/TestMain.h"

ORVO_TEST_MAIN(QApplication, TestPowerService, TestPeripherals, TestDrivesAndDisplays)
