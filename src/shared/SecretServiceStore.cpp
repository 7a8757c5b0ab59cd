#include "SecretServiceStore.h"

#include "shared/Log.h"

#include <QThread>
#include <qt6keychain/keychain.h>

#include <future>

namespace {

// Runs `make` (which builds and configures a job) on the thread of `context`, starts the job
// there and waits for it to finish; returns what `finish` makes of it.
template<typename Job, typename Result>
Result runJob(QObject *context, std::function<Job *()> make, std::function<Result(Job &)> finish)
{
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    QMetaObject::invokeMethod(context, [&] {
                                  Job *job = make();
                                  job->setAutoDelete(true);
                                  job->setInsecureFallback(false);
                                  QObject::connect(job, &QKeychain::Job::finished, job,
                                                   [&promise, finish, job] { promise.set_value(finish(*job)); });
                                  job->start();
                              });
    return result.get();
}

SecretStore::Status statusOf(const QKeychain::Job &job, const char *what, const QString &account)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::NotFound;
    default:
        // The account name and the error only: never the value.
        qCWarning(lcKeychain).nospace() << what << " of " << account << " failed (" << int(job.error())
                                         << "): " << job.errorString();
        return SecretStore::Status::Failed;
    }
}

} // namespace

SecretServiceStore::SecretServiceStore(QString service)
    : m_service(std::move(service))
    , m_thread(new QThread)
    , m_context(new QObject)
{
    // A thread of its own, not a pool: QtKeychain's jobs are asynchronous
    // D-Bus calls that need an event loop on the thread that made them, and
    // the store's callers wait for the answer, so that loop cannot be
    // theirs. It lives with the store and sleeps in its event loop.
    m_thread->setObjectName(QStringLiteral("orvo.keychain"));
    m_context->moveToThread(m_thread);
    m_thread->start();
}

SecretServiceStore::~SecretServiceStore()
{
    m_thread->quit();
    m_thread->wait();
    // The thread has stopped: its context (and any job left on it) goes
    // here. A deferred delete would be lost when the store outlives the
    // application object (the system keychain is kept until the program's
    // end), and with it the thread's data.
    delete m_context;
    delete m_thread;
}

SecretStore::Read SecretServiceStore::read(const QString &account)
{
    return runJob<QKeychain::ReadPasswordJob, Read>(
        m_context,
        [&] {
            auto *job = new QKeychain::ReadPasswordJob(m_service);
            job->setKey(account);
            return job;
        },
        [&](QKeychain::ReadPasswordJob &job) {
            const Status status = statusOf(job, "reading", account);
            return Read{status, status == Status::Ok ? job.binaryData() : QByteArray()};
        });
}

SecretStore::Status SecretServiceStore::write(const QString &account, const QByteArray &data)
{
    return runJob<QKeychain::WritePasswordJob, Status>(
        m_context,
        [&] {
            auto *job = new QKeychain::WritePasswordJob(m_service);
            job->setKey(account);
            job->setBinaryData(data);
            return job;
        },
        [&](QKeychain::WritePasswordJob &job) { return statusOf(job, "writing", account); });
}

SecretStore::Status SecretServiceStore::remove(const QString &account)
{
    return runJob<QKeychain::DeletePasswordJob, Status>(
        m_context,
        [&] {
            auto *job = new QKeychain::DeletePasswordJob(m_service);
            job->setKey(account);
            return job;
        },
        [&](QKeychain::DeletePasswordJob &job) { return statusOf(job, "removing", account); });
}
