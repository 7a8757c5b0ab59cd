#pragma once

#include <QThreadPool>

// The worker threads of the usage services: the blocking steps of a fetch
// (files, child processes) on one pool, keychain jobs on a single thread of their own so
// they run in the order the main thread asked for them. Work is handed to
// them with PoolTask::run.
namespace UsageWorkers {

QThreadPool &fetches();
QThreadPool &keychain();

} // namespace UsageWorkers
