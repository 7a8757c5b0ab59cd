#include "fakes/RecordingRelaunchEnvironment.h"
#include "fakes/TestMain.h"
#include "settings/panes/AppRelauncher.h"
#include "tst_ConnectionPanesView.h"
#include "tst_KeyboardAccessView.h"
#include "tst_MediaPanesView.h"
#include "tst_SettingsView.h"
#include "tst_UsagePanesView.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    // The views' switches and buttons are pressed as a user would, the demo
    // data switch and "Relancer Veyra" among them: a restart they ask for is
    // recorded, never carried out (the system relauncher would start this
    // test again, detached, and so on without end).
    auto environment = std::make_unique<RecordingRelaunchEnvironment>();
    AppRelauncher relauncher(std::move(environment), QString());
    AppRelauncher::setShared(&relauncher);
    const int failed = orvoRunTests<TestSettingsView, TestConnectionPanesView, TestUsagePanesView, TestMediaPanesView,
                                    TestKeyboardAccessView>(argc, argv);
    AppRelauncher::setShared(nullptr);
    return failed;
}
