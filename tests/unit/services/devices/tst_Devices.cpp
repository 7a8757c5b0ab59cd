#include "DevicesTests.h"
#include "fakes/TestMain.h"

#include <QApplication>

ORVO_TEST_MAIN(QApplication, TestPowerService, TestPeripherals, TestDrivesAndDisplays)
