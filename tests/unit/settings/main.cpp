#include "fakes/TestMain.h"
#include "tst_ConnectionPanes.h"
#include "tst_MediaPanes.h"
#include "tst_PanePresenters.h"
#include "tst_Permissions.h"
#include "tst_SettingsWindow.h"
#include "tst_UsagePanes.h"

#include <QGuiApplication>

ORVO_TEST_MAIN(QGuiApplication, TestSettingsWindow, TestPanePresenters, TestRelauncher, TestPermissions,
               TestConnectionPanes, TestUsagePanes, TestMediaPanes)
