#include "TestClaudeCredentials.h"
#include "TestClaudeFetch.h"
#include "TestClaudeParsers.h"
#include "TestClaudeRealKeyring.h"
#include "TestClaudeService.h"

#include "fakes/TestMain.h"

#include <QStandardPaths>

namespace {
// The shared user defaults stay out of the user's files.
const bool testPaths = [] {
    QStandardPaths::setTestModeEnabled(true);
    return true;
}();
} // namespace

ORVO_TEST_MAIN(QCoreApplication, TestClaudeParsers, TestClaudeFetch, TestClaudeCredentials, TestClaudeService,
               TestClaudeRealKeyring)
