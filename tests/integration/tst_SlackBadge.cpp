// Slack's launcher badge as desktop applications send it: the real libunity
// (Debian's gir1.2-unity-7.0, driven from python3-gi by
// data/launcher_entry.py) on the test's private bus. Recorded with
// dbus-monitor: libunity emits com.canonical.Unity.LauncherEntry.Update
// (from /com/canonical/unity/launcherentry/<hash>, arguments
// "application://slack.desktop" and {"count": <int64>, "count-visible": <true>})
// only while some process owns com.canonical.Unity, and emits it again with
// the entry's current properties each time that name gets an owner.
#include "fakes/TestMain.h"
#include "services/slack/SlackPlatform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A desktop application with a launcher entry, through the real libunity.
class LauncherEntry
{
public:
    explicit LauncherEntry(const QString &desktopId)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(u"/usr/bin/python3"_s, {QStringLiteral(ORVO_TEST_DATA "/launcher_entry.py"), desktopId});
    }
    ~LauncherEntry()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10'000))
            m_process.kill();
    }
    // The entry exists (false: libunity or python3-gi is missing).
    bool ready() { return answer() == "ready"; }
    // Sends a command and waits until libunity has taken it.
    bool send(const QByteArray &command)
    {
        m_process.write(command + '\n');
        return answer() == "ok";
    }

private:
    QByteArray answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30'000))
                return {};
        }
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
};

QDBusConnectionInterface *bus()
{
    return QDBusConnection::sessionBus().interface();
}

QString launcherOwner()
{
    return bus()->serviceOwner(LinuxSlackPlatform::launcherName).value();
}

QStringList queuedForLauncher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                       u"org.freedesktop.DBus"_s, u"ListQueuedOwners"_s);
    call << LinuxSlackPlatform::launcherName;
    return QDBusConnection::sessionBus().call(call).arguments().value(0).toStringList();
}

// A dock of the desktop, on a connection of its own.
QDBusConnection dockConnection(const QString &name)
{
    return QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), name);
}

} // namespace

class TestSlackBadge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_proc;

private slots:
    void initTestCase()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        LauncherEntry probe(u"probe.desktop"_s);
        if (!probe.ready())
            QSKIP("libunity's introspection data is not installed (Debian packages gir1.2-unity-7.0, python3-gi)");
    }

    // No dock: nobody owns the name, so libunity sends nothing at all until
    // Orvo takes it; then it sends the count Slack set before Orvo started,
    // and every change after it.
    void withoutDock()
    {
        QVERIFY(!bus()->isServiceRegistered(LinuxSlackPlatform::launcherName));
        LauncherEntry slack(u"slack.desktop"_s);
        QVERIFY(slack.ready());
        QVERIFY(slack.send("count 6"));

        LinuxSlackPlatform platform(m_proc.path());
        QCOMPARE(platform.badge(), std::nullopt);
        platform.hostLauncherEntries();
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional(u"6"_s), 10'000);
        QCOMPARE(launcherOwner(), QDBusConnection::sessionBus().baseService());

        QVERIFY(slack.send("count 7"));
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional(u"7"_s), 10'000);
        QVERIFY(slack.send("hide"));
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::nullopt, 10'000);
        QVERIFY(slack.send("urgent"));
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional(u"•"_s), 10'000);
    }

    // A dock owns the name: Orvo never takes it from the dock, waits in the
    // queue behind it and reads the updates that libunity sends to the dock;
    // when the dock quits, Orvo owns the name and libunity sends the current
    // count again; a dock that starts later takes the name over.
    void withDock()
    {
        // The platform of the case before gave the name back.
        QTRY_VERIFY_WITH_TIMEOUT(!bus()->isServiceRegistered(LinuxSlackPlatform::launcherName), 10'000);
        QDBusConnection dock = dockConnection(u"dock"_s);
        QVERIFY(dock.isConnected());
        QCOMPARE(dock.interface()->registerService(LinuxSlackPlatform::launcherName).value(),
                 QDBusConnectionInterface::ServiceRegistered);
        const QString dockName = dock.baseService();

        LauncherEntry slack(u"slack.desktop"_s);
        QVERIFY(slack.ready());
        LinuxSlackPlatform platform(m_proc.path());
        platform.hostLauncherEntries();
        QTRY_VERIFY_WITH_TIMEOUT(queuedForLauncher().contains(QDBusConnection::sessionBus().baseService()), 10'000);
        QCOMPARE(launcherOwner(), dockName);

        QVERIFY(slack.send("count 3"));
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional(u"3"_s), 10'000);
        QCOMPARE(launcherOwner(), dockName);

        // The dock quits: the name is Orvo's, and the count comes again.
        dock.interface()->unregisterService(LinuxSlackPlatform::launcherName);
        QDBusConnection::disconnectFromBus(u"dock"_s);
        QTRY_COMPARE_WITH_TIMEOUT(launcherOwner(), QDBusConnection::sessionBus().baseService(), 10'000);
        QCOMPARE(platform.badge(), std::optional(u"3"_s));

        // A dock that starts later takes it over.
        QDBusConnection later = dockConnection(u"later dock"_s);
        QVERIFY(later.isConnected());
        // Without asking to replace, the later dock finds the name taken;
        // asking to replace, it gets it.
        QCOMPARE(later.interface()
                     ->registerService(LinuxSlackPlatform::launcherName, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement)
                     .value(),
                 QDBusConnectionInterface::ServiceNotRegistered);
        QCOMPARE(later.interface()
                     ->registerService(LinuxSlackPlatform::launcherName, QDBusConnectionInterface::ReplaceExistingService,
                                       QDBusConnectionInterface::DontAllowReplacement)
                     .value(),
                 QDBusConnectionInterface::ServiceRegistered);
        QTRY_COMPARE_WITH_TIMEOUT(launcherOwner(), later.baseService(), 10'000);
        QVERIFY(slack.send("count 5"));
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional(u"5"_s), 10'000);
        QDBusConnection::disconnectFromBus(u"later dock"_s);
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestSlackBadge)

#include "tst_SlackBadge.moc"
