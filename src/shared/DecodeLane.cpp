#include "DecodeLane.h"

#include "shared/PoolTask.h"

#include <QCoreApplication>
#include <QThreadPool>

DecodeLane::DecodeLane(const QString &name)
    : m_pool(PoolTask::newLastingWorker())
{
    m_pool->setObjectName(name);
    // A lane's worker stays ten idle seconds before it ends.
    m_pool->setExpiryTimeout(10000);
}

void DecodeLane::run(Job job)
{
    m_pool->start(std::move(job));
}

void DecodeLane::runLatest(std::function<void(const Superseded &)> job)
{
    const std::uint64_t ticket = ++m_latest;
    m_pool->start([this, ticket, job = std::move(job)] {
        const Superseded superseded = [this, ticket] { return m_latest.load() != ticket; };
        if (superseded())
            return;
        job(superseded);
    });
}

bool DecodeLane::waitForIdle(int msecs)
{
    return m_pool->waitForDone(msecs);
}

void DecodeLane::settle()
{
    m_pool->clear();
    m_pool->waitForDone(exitWait);
}

DecodeLane *DecodeLane::made(const QString &name, void (*atExit)())
{
    auto *lane = new DecodeLane(name);
    // Run by the application object's destructor, before the process's
    // global data goes (not at all in a program without one).
    qAddPostRoutine(atExit);
    return lane;
}

DecodeLane &DecodeLane::thumbnails()
{
    static DecodeLane *lane = made(QStringLiteral("orvo.thumbnails"), [] { thumbnails().settle(); });
    return *lane;
}

DecodeLane &DecodeLane::artwork()
{
    static DecodeLane *lane = made(QStringLiteral("orvo.artwork"), [] { artwork().settle(); });
    return *lane;
}

DecodeLane &DecodeLane::icons()
{
    static DecodeLane *lane = made(QStringLiteral("orvo.icons"), [] { icons().settle(); });
    return *lane;
}
