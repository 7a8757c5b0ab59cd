#include "platform/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

// A running Orvo that is too busy to answer (starting, or stuck).
class SilentPrimary : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.orvo.island.Application")
public slots:
    void Open(const QStringList &)
    {
        setDelayedReply(true);
        ++calls;
    }
    void Reopen() { Open({}); }

public:
    int calls = 0;
};

// Runs on a private session bus. The second "process" is a second bus
// connection of this process, which the bus treats as another client.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void urlArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("none") << QStringList{u"orvo"_qs} << QStringList{};
        QTest::newRow("both schemes, in order")
            << QStringList{u"orvo"_qs, u"veyra://open"_qs, u"--x"_qs, u"orvo://demo/volume"_qs}
            << QStringList{u"veyra://open"_qs, u"orvo://demo/volume"_qs};
        QTest::newRow("program name is never a url") << QStringList{u"orvo://next"_qs} << QStringList{};
        QTest::newRow("other schemes ignored") << QStringList{u"orvo"_qs, u"https://x"_qs, u"VEYRA://open"_qs}
                                               << QStringList{};
    }
    void urlArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, urls);
        QCOMPARE(SingleInstance::urlArguments(args), urls);
    }

    void init()
    {
        m_locks.emplace();
        QVERIFY(m_locks->isValid());
    }

    void secondProcessHandsOverInOrder()
    {
        SingleInstance first(m_locks->path(), u":0"_qs);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);
        QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);

        auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"second"_qs);
        QVERIFY(other.isConnected());
        {
            SingleInstance second(m_locks->path(), u":0"_qs);
            QCOMPARE(second.claim({u"orvo://open/weather"_qs, u"orvo://demo/volume"_qs}, other),
                     SingleInstance::Role::Forwarded);
        }
        {
            SingleInstance third(m_locks->path(), u":0"_qs);
            QCOMPARE(third.claim({}, other), SingleInstance::Role::Forwarded);
        }
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.at(0).at(0).toStringList(), (QStringList{u"orvo://open/weather"_qs, u"orvo://demo/volume"_qs}));
        QCOMPARE(reopen.size(), 1);
        QDBusConnection::disconnectFromBus(u"second"_qs);
    }

    void nameFreedWhenPrimaryEnds()
    {
        {
            SingleInstance first(m_locks->path(), u":0"_qs);
            QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        }
        SingleInstance again(m_locks->path(), u":0"_qs);
        QCOMPARE(again.claim({}), SingleInstance::Role::Primary);
    }

    // Without a session bus the lock file still keeps one island per display.
    void withoutBusOneIslandPerDisplay()
    {
        const QDBusConnection none(u"not-connected"_qs);
        SingleInstance lone(m_locks->path(), u":0"_qs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no session bus"_qs));
        QCOMPARE(lone.claim({}, none), SingleInstance::Role::Primary);

        SingleInstance second(m_locks->path(), u":0"_qs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no session bus"_qs));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"already runs on this display"_qs));
        QCOMPARE(second.claim({u"orvo://next"_qs}, none), SingleInstance::Role::Refused);
        // A later launch with the bus finds the name free but the display
        // taken: it does not draw either.
        SingleInstance withBus(m_locks->path(), u":0"_qs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"without the session bus"_qs));
        QCOMPARE(withBus.claim({}), SingleInstance::Role::Refused);

        // Another display has its own island.
        SingleInstance other(m_locks->path(), u":1"_qs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no session bus"_qs));
        QCOMPARE(other.claim({}, none), SingleInstance::Role::Primary);
    }

    // A running Orvo that answers late, or not at all, never gets a second
    // island beside it.
    void silentPrimaryIsNotDoubled_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("answers too late") << true;
        QTest::newRow("owns the name, no object") << false;
    }
    void silentPrimaryIsNotDoubled()
    {
        QFETCH(bool, exported);
        auto busy = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"busy"_qs);
        SilentPrimary primary;
        if (exported)
            QVERIFY(busy.registerObject(QString::fromLatin1(SingleInstance::objectPath), &primary,
                                        QDBusConnection::ExportAllSlots));
        QVERIFY(busy.registerService(QString::fromLatin1(SingleInstance::serviceName)));

        SingleInstance second(m_locks->path(), u":0"_qs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"did not take the request"_qs));
        QCOMPARE(second.claim({u"orvo://next"_qs}, QDBusConnection::sessionBus(), std::chrono::milliseconds(300)),
                 SingleInstance::Role::Refused);
        if (exported)
            QTRY_COMPARE_WITH_TIMEOUT(primary.calls, 1, 10000);
        busy.unregisterService(QString::fromLatin1(SingleInstance::serviceName));
        QDBusConnection::disconnectFromBus(u"busy"_qs);
    }

    // A launch that cannot draw only hands over.
    void handOverNeverClaims()
    {
        SingleInstance first(m_locks->path(), u":0"_qs);
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"headless"_qs);
        SingleInstance headless(m_locks->path(), QString());
        QCOMPARE(headless.handOver({u"orvo://close"_qs}, other), SingleInstance::Role::Forwarded);
        QTRY_COMPARE_WITH_TIMEOUT(urls.size(), 1, 10000);
        QDBusConnection::disconnectFromBus(u"headless"_qs);
    }

private:
    std::optional<QTemporaryDir> m_locks;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
