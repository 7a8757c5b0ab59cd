#include "fakes/ManualClock.h"

#include <QThread>
#include <QtTest>

using namespace std::chrono_literals;

class TestMainQueue : public QObject
{
    Q_OBJECT

private slots:
    void manualClockRunsDueWorkInTimeOrder()
    {
        ManualClock clock;
        QStringList ran;
        clock.schedule(300ms, [&] { ran << QStringLiteral("c"); });
        clock.schedule(100ms, [&] { ran << QStringLiteral("a"); });
        clock.schedule(100ms, [&] { ran << QStringLiteral("b"); });
        clock.advance(99ms);
        QVERIFY(ran.isEmpty());
        clock.advance(1ms);
        QCOMPARE(ran, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        clock.advance(1s);
        QCOMPARE(ran.size(), 3);
    }

    void manualClockShowsDueTimeInsideWork()
    {
        ManualClock clock;
        const QDateTime start = clock.now();
        QDateTime seen;
        clock.schedule(9s, [&] { seen = clock.now(); });
        clock.advance(20s);
        QCOMPARE(seen, start.addSecs(9));
        QCOMPARE(clock.now(), start.addSecs(20));
    }

    void workScheduledByWorkRunsWhenItFallsDue()
    {
        ManualClock clock;
        int runs = 0;
        clock.schedule(1s, [&] {
            ++runs;
            clock.schedule(1s, [&] { ++runs; });
        });
        clock.advance(1500ms);
        QCOMPARE(runs, 1);
        clock.advance(500ms);
        QCOMPARE(runs, 2);
    }

    void cancelledWorkNeverRuns()
    {
        ManualClock clock;
        bool ran = false;
        const auto handle = clock.schedule(1s, [&] { ran = true; });
        QVERIFY(handle != 0);
        clock.cancel(handle);
        clock.cancel(handle); // twice is harmless
        clock.cancel(0);
        clock.advance(5s);
        QVERIFY(!ran);
        QCOMPARE(clock.pendingCount(), 0);
    }

    void installedClockIsTheSharedOne()
    {
        {
            ManualClock clock;
            clock.install();
            QCOMPARE(&MainQueue::shared(), static_cast<MainQueue *>(&clock));
            QCOMPARE(Clock::shared().now(), clock.now());
        }
        QVERIFY(dynamic_cast<QtMainQueue *>(&MainQueue::shared()));
    }

    void qtQueuePostsFromAnyThreadInOrder()
    {
        QtMainQueue queue;
        QStringList ran;
        queue.post([&] { ran << QStringLiteral("main"); });
        QThread *worker = QThread::create([&] {
            for (int i = 0; i < 3; ++i)
                queue.post([&ran, i] {
                    QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
                    ran << QString::number(i);
                });
        });
        worker->start();
        worker->wait();
        delete worker;
        QTRY_COMPARE(ran, QStringList({QStringLiteral("main"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    }

    void qtQueueCancelsScheduledWork()
    {
        QtMainQueue queue;
        int ran = 0;
        const auto cancelled = queue.schedule(10ms, [&] { ran += 10; });
        queue.schedule(20ms, [&] { ran += 1; });
        queue.cancel(cancelled);
        QTRY_COMPARE(ran, 1);
    }
};

QTEST_GUILESS_MAIN(TestMainQueue)
#include "tst_MainQueue.moc"
