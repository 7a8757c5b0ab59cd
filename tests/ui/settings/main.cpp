#include "fakes/TestMain.h"
#include "tst_ConnectionPanesView.h"
#include "tst_KeyboardAccessView.h"
#include "tst_MediaPanesView.h"
#include "tst_SettingsView.h"
#include "tst_UsagePanesView.h"

#include <QGuiApplication>

ORVO_TEST_MAIN(QGuiApplication, TestSettingsView, TestConnectionPanesView, TestUsagePanesView, TestMediaPanesView,
                TestKeyboardAccessView)
