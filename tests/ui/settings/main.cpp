#include "fakes/TestMain.h"
#include "tst_MediaPanesView.h"
#include "tst_SettingsView.h"

#include <QGuiApplication>

ORVO_TEST_MAIN(QGuiApplication, TestSettingsView, TestMediaPanesView)
