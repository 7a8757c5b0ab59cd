#include "platform/SingleInstance.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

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

    void secondProcessHandsOverInOrder()
    {
        SingleInstance first;
        QSignalSpy urls(&first, &SingleInstance::urlsReceived);
        QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);

        auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"second"_qs);
        QVERIFY(other.isConnected());
        {
            SingleInstance second;
            QCOMPARE(second.claim({u"orvo://open/weather"_qs, u"orvo://demo/volume"_qs}, other),
                     SingleInstance::Role::Forwarded);
        }
        {
            SingleInstance third;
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
            SingleInstance first;
            QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        }
        SingleInstance again;
        QCOMPARE(again.claim({}), SingleInstance::Role::Primary);
    }

    void noBusRunsAlone()
    {
        SingleInstance lone;
        QCOMPARE(lone.claim({}, QDBusConnection(u"not-connected"_qs)), SingleInstance::Role::Alone);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
