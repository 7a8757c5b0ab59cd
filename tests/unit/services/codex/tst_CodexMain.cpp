#include "TestCodexLogs.h"
#include "TestCodexParsers.h"
#include "TestCodexService.h"

#include "fakes/TestMain.h"

#include <QStandardPaths>

namespace {
const bool testPaths = [] {
    QStandardPaths::setTestModeEnabled(true);
    return true;
}();
} // namespace

ORVO_TEST_MAIN(QCoreApplication, TestCodexParsers, TestCodexLogs, TestCodexService)
