#include "shared/DecodeLane.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>

// The end of the application object and the decode lanes: a job still
// running then would meet Qt's global data being torn down after it.
// Post routines run once per process, so this test makes its own
// application object, once.
class TestDecodeLane : public QObject
{
    Q_OBJECT

private slots:
    void applicationEndLetsTheRunningJobFinish();
};

namespace {

QSemaphore running;
QSemaphore release;
std::atomic<bool> finished{false};
std::atomic<bool> queuedRan{false};

} // namespace

void TestDecodeLane::applicationEndLetsTheRunningJobFinish()
{
    int argc = 1;
    char name[] = "tst_decodelane";
    char *argv[] = {name, nullptr};
    auto application = std::make_unique<QCoreApplication>(argc, argv);

    DecodeLane &lane = DecodeLane::thumbnails();
    // The running job: held until the application's end has begun.
    lane.run([] {
        running.release();
        release.acquire();
        finished = true;
    });
    // Queued behind it: never started once the application is ending.
    lane.run([] { queuedRan = true; });
    QVERIFY(running.tryAcquire(1, 60000));

    // Routines added later run first: this one, when the application's end
    // has begun, lets the running job go on.
    qAddPostRoutine([] { release.release(); });
    application.reset();

    QVERIFY(finished);
    QVERIFY(!queuedRan);
}

QTEST_APPLESS_MAIN(TestDecodeLane)
#include "tst_DecodeLane.moc"
