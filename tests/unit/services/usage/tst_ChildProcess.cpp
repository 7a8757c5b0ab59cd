#include "services/usage/ChildProcess.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The runner against real programs of the base system (sh, cat): what a
// tool the usage services start may do, well or badly.
class TestChildProcess : public QObject
{
    Q_OBJECT

    static ChildProcess::Run shell(const QString &script, ChildProcess::Keep keep = ChildProcess::Keep::Output,
                                   const QByteArray &input = {})
    {
        ChildProcess::Request request;
        request.program = u"/bin/sh"_s;
        request.arguments = {u"-c"_s, script};
        request.input = input;
        request.keep = keep;
        return ChildProcess::run(request);
    }

private slots:
    void channels_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("output") << int(ChildProcess::Keep::Output) << "out\n"_ba;
        QTest::newRow("errors") << int(ChildProcess::Keep::Errors) << "err\n"_ba;
        QTest::newRow("nothing") << int(ChildProcess::Keep::Nothing) << QByteArray();
    }

    // The two channels are never mixed: only the one asked for is kept.
    void channels()
    {
        QFETCH(int, keep);
        QFETCH(QByteArray, kept);
        const ChildProcess::Run run = shell(u"echo out; echo err >&2; exit 3"_s, ChildProcess::Keep(keep));
        QVERIFY(run.started);
        QVERIFY(!run.timedOut);
        QCOMPARE(run.exitCode, 3);
        QVERIFY(!run.succeeded());
        QCOMPARE(run.kept, kept);
    }

    // The input reaches standard input whole, and its end is signalled.
    void input()
    {
        ChildProcess::Request request;
        request.program = u"cat"_s;
        request.input = QByteArray(200 * 1024, 's') + "\nend";
        const ChildProcess::Run run = ChildProcess::run(request);
        QVERIFY(run.succeeded());
        QCOMPARE(run.kept, request.input);
    }

    void missingProgram()
    {
        ChildProcess::Request request;
        request.program = u"/nonexistent/orvo-tool"_s;
        const ChildProcess::Run run = ChildProcess::run(request);
        QVERIFY(!run.started);
        QVERIFY(!run.succeeded());
        QVERIFY(run.kept.isEmpty());
    }

    // A child that hangs is killed at its time-out (and the call returns
    // long before the child would have ended on its own).
    void timeout()
    {
        ChildProcess::Request request;
        request.program = u"/bin/sh"_s;
        request.arguments = {u"-c"_s, u"echo partial; exec sleep 600"_s};
        request.timeout = std::chrono::milliseconds(300);
        QElapsedTimer clock;
        clock.start();
        const ChildProcess::Run run = ChildProcess::run(request);
        QVERIFY(run.started);
        QVERIFY(run.timedOut);
        QVERIFY(!run.succeeded());
        QCOMPARE(run.exitCode, -1);
        QVERIFY(clock.elapsed() < 300'000);
    }

    // A child that prints without end is kept within the cap on either
    // channel, then stopped at its time-out.
    void flood_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("script");
        QTest::newRow("output") << int(ChildProcess::Keep::Output) << u"exec yes"_s;
        QTest::newRow("errors") << int(ChildProcess::Keep::Errors) << u"exec yes >&2"_s;
    }

    void flood()
    {
        QFETCH(int, keep);
        QFETCH(QString, script);
        ChildProcess::Request request;
        request.program = u"/bin/sh"_s;
        request.arguments = {u"-c"_s, script};
        request.keep = ChildProcess::Keep(keep);
        request.timeout = std::chrono::milliseconds(2000);
        request.maxKeptBytes = 64 * 1024;
        const ChildProcess::Run run = ChildProcess::run(request);
        QVERIFY(run.timedOut);
        QCOMPARE(run.kept.size(), request.maxKeptBytes);
        QVERIFY(run.kept.startsWith("y\ny\n"));
    }
};

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_ChildProcess.moc"
