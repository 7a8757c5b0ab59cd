// Slack's notification texts end to end: python3-dbusmock's notification
// daemon on the test's private bus, the real notify-send (libnotify) sending
// as Slack and as other applications, the Slack service as the program runs
// it, and every outcome checked in the store itself.
//
// What notify-send 0.8.1 sends, recorded with dbus-monitor against the mock
// daemon: GetServerInformation twice, then Notify to the daemon's unique
// name (not the well-known one) with the signature susssasa{sv}i:
//   "Slack", 0, "", "Lina Garnier", "Je t'ai envoyé la maquette", [],
//   {"urgency": <byte 1>, "sender-pid": <int64 …>}, -1
// and with `-h string:desktop-entry:slack` the hint "desktop-entry" first.
#include "fakes/DBusMockProcess.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "fakes/slack/StoreRows.h"
#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationRecorder.h"
#include "services/slack/NotificationStore.h"
#include "services/slack/SlackService.h"
#include "shared/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString slackID = u"com.tinyspeck.slackmacgap"_s;

QString store()
{
    return NotificationDatabase::defaultPath();
}

QString desktopEntry()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + u"/applications/slack.desktop"_s;
}

void install(bool installed)
{
    if (!installed) {
        QFile::remove(desktopEntry());
        return;
    }
    QDir().mkpath(QFileInfo(desktopEntry()).absolutePath());
    QFile file(desktopEntry());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Slack\nExec=slack %U\nIcon=slack\n");
}

// The real notify-send, as `app`.
void notifySend(const QString &app, const QString &summary, const QString &body, const QStringList &extra = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(u"/usr/bin/notify-send"_s, QStringList {u"-a"_s, app} + extra + QStringList {summary, body});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The Slack service as the program makes it, on settings of its own.
struct Live
{
    TestSettings settings;
    SlackService slack {settings};

    Live(bool enabled = true, bool content = true)
    {
        settings.setSlackEnabled(enabled);
        settings.setSlackContent(content);
    }
    bool monitoring() const { return slack.recorder() && slack.recorder()->isMonitoring(); }
};

} // namespace

class TestSlackLive : public QObject
{
    Q_OBJECT

    std::unique_ptr<DBusMockProcess> m_daemon;

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(u"/usr/bin/notify-send"_s));
        m_daemon = std::make_unique<DBusMockProcess>(u"notification_daemon"_s, u"org.freedesktop.Notifications"_s);
        QVERIFY(m_daemon->start());
    }
    void init()
    {
        install(true);
        NotificationStore::erase(store());
    }

    // Slack's notifications, by name or by desktop entry, are recorded
    // (privately) and read back by the service; another application's are
    // not.
    void recordsSlackOnly()
    {
        Live live;
        live.slack.start();
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        notifySend(u"Firefox"_s, u"Marc"_s, u"Téléchargement terminé"_s);
        notifySend(u"Slack"_s, u"Lina Garnier"_s, u"Je t'ai envoyé la maquette"_s);
        notifySend(u"Electron"_s, u"#design"_s, u"Théo : un point ?"_s, {u"-h"_s, u"string:desktop-entry:slack"_s});
        QTRY_COMPARE_WITH_TIMEOUT(storeRows(store()).size(), 2, 10000);
        const QList<StoreRow> rows = storeRows(store());
        QCOMPARE(rows[0].app, slackID);
        QCOMPARE(rows[0].title, u"Lina Garnier"_s);
        QCOMPARE(rows[0].body, u"Je t'ai envoyé la maquette"_s);
        QCOMPARE(rows[1].title, u"#design"_s);
        QCOMPARE(modeOf(store()), 0600);
        QCOMPARE(modeOf(QFileInfo(store()).absolutePath()), 0700);
        QCOMPARE(modeOf(NotificationDatabase::container()), 0700);

        live.slack.poll(false);
        QTRY_COMPARE_WITH_TIMEOUT(live.slack.notifications().size(), 2, 10000);
        QCOMPARE(live.slack.contentAccess(), SlackService::ContentAccess::Granted);
    }

    // Turning either switch off stops recording at once and removes the
    // store; on again records into a new one.
    void switchesOffStopAndErase_data()
    {
        QTest::addColumn<bool>("enabledSwitch");
        QTest::newRow("Afficher l'expéditeur et le message") << false;
        QTest::newRow("Afficher Slack dans l'île") << true;
    }
    void switchesOffStopAndErase()
    {
        QFETCH(bool, enabledSwitch);
        const auto turn = [&](AppSettings &settings, bool on) {
            if (enabledSwitch)
                settings.setSlackEnabled(on);
            else
                settings.setSlackContent(on);
        };
        Live live;
        live.slack.start();
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        notifySend(u"Slack"_s, u"avant"_s, u"a"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList {u"avant"_s}, 10000);

        turn(live.settings, false);
        QTRY_VERIFY_WITH_TIMEOUT(!live.monitoring(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(store()), 10000);
        notifySend(u"Slack"_s, u"pendant"_s, u"b"_s);
        turn(live.settings, true);
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        notifySend(u"Slack"_s, u"après"_s, u"c"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList {u"après"_s}, 10000);
    }

    // Started with a switch off, what an earlier run recorded is removed at
    // once and nothing is recorded.
    void startedWithContentOff()
    {
        NotificationStore earlier(store(), NotificationDatabase::container());
        QCOMPARE(earlier.append(
                     {{slackID, u"ancien"_s, QString(), u"x"_s, NotificationStore::now()}}, NotificationStore::now()),
            NotificationStore::Result::Done);
        earlier.close();
        Live live(true, false);
        live.slack.start();
        QVERIFY(!QFile::exists(store()));
        notifySend(u"Slack"_s, u"tu"_s, u"b"_s);
        // Switched on afterwards, the first thing recorded is what follows.
        live.settings.setSlackContent(true);
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        notifySend(u"Slack"_s, u"ensuite"_s, u"c"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList {u"ensuite"_s}, 10000);
    }

    // Recording only while Slack is installed; removing Slack stops it but
    // keeps what was recorded.
    void onlyWhileSlackIsInstalled()
    {
        install(false);
        Live live;
        live.slack.start();
        QVERIFY(!live.slack.isInstalled());
        QVERIFY(!live.monitoring());
        notifySend(u"Slack"_s, u"absent"_s, u"a"_s);
        install(true);
        live.slack.refreshAppState();
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        notifySend(u"Slack"_s, u"installé"_s, u"b"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList {u"installé"_s}, 10000);
        install(false);
        live.slack.refreshAppState();
        QTRY_VERIFY_WITH_TIMEOUT(!live.monitoring(), 10000);
        QCOMPARE(storeTitles(store()), QStringList {u"installé"_s});
    }

    // A store damaged while Orvo was away (garbage over its first two
    // pages), then a text file moved over it while Orvo runs: each is set
    // aside as it is, and Slack's notifications go on into a new store.
    void damagedStore()
    {
        {
            NotificationStore earlier(store(), NotificationDatabase::container());
            QList<NotificationStore::Entry> entries;
            for (int i = 0; i < 30; ++i)
                entries.append({slackID, u"ancien"_s, QString(), u"x"_s, NotificationStore::now()});
            QCOMPARE(earlier.append(entries, NotificationStore::now()), NotificationStore::Result::Done);
        }
        QByteArray damaged;
        {
            QFile file(store());
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(8192, '\x5a'));
            file.close();
            QVERIFY(file.open(QIODevice::ReadOnly));
            damaged = file.readAll();
        }
        Live live;
        live.slack.start();
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        notifySend(u"Slack"_s, u"après la casse"_s, u"a"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList {u"après la casse"_s}, 10000);
        QStringList copies = NotificationStore::copiesSetAside(store());
        QCOMPARE(copies.size(), 1);
        QFile copy(QFileInfo(store()).absolutePath() + u'/' + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
        QVERIFY(live.slack.database().diagnostics(slackID).contains(u"mises_de_cote=[\""_s + copies.first()));

        QFile text(store() + u".txt"_s);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("ceci n'est pas une base\n");
        text.close();
        QVERIFY(::rename(QFile::encodeName(text.fileName()).constData(), QFile::encodeName(store()).constData()) == 0);
        notifySend(u"Slack"_s, u"après le texte"_s, u"b"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList {u"après le texte"_s}, 10000);
        // The text, and the journal SQLite kept for the store it replaced.
        QCOMPARE(NotificationStore::copiesSetAside(store()).size(), 3);
    }

    // Another process holds the store locked: Slack's notifications wait
    // and are all written once it lets go.
    void lockedStore()
    {
        Live live;
        live.slack.start();
        QTRY_VERIFY_WITH_TIMEOUT(live.monitoring(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(store()), 10000);
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(u"/usr/bin/python3"_s,
            {u"-c"_s,
                u"import sqlite3, sys\n"
                "c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)\n"
                "c.execute('BEGIN EXCLUSIVE')\n"
                "print('verrou', flush=True)\n"
                "sys.stdin.read()\n"
                "c.execute('ROLLBACK')\n"_s,
                store()});
        QVERIFY(holder.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || (holder.waitForReadyRead(100) && holder.canReadLine()), 20000);
        QCOMPARE(holder.readLine().trimmed(), QByteArray("verrou"));
        // The service reads the store while it is locked, as its polling
        // does whenever it falls there.
        QVERIFY(std::holds_alternative<QList<SlackNotification>>(live.slack.database().fetch(slackID, 0, 12)));
        notifySend(u"Slack"_s, u"un"_s, u"a"_s);
        notifySend(u"Slack"_s, u"deux"_s, u"b"_s);
        QTRY_COMPARE_WITH_TIMEOUT(live.slack.recorder()->waiting(), 2, 10000);
        QVERIFY(storeTitles(store()).isEmpty());
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(store()), QStringList({u"un"_s, u"deux"_s}), 10000);
        QCOMPARE(live.slack.recorder()->dropped(), 0);
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestSlackLive)

#include "tst_SlackLive.moc"
