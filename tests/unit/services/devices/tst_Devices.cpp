#include "DevicesTests.h"
#include "fakes/TestMain.h"

ORVO_TEST_MAIN(QGuiApplication, TestPowerService)
