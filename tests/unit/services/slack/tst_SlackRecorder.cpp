#include "fakes/TestMain.h"
#include "fakes/slack/StoreRows.h"
#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationRecorder.h"
#include "services/slack/NotificationStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Result = NotificationStore::Result;

namespace {

constexpr double day = 86400;
const QString slack = u"com.tinyspeck.slackmacgap"_s;

NotificationStore::Entry entry(const QString &title, double delivered = NotificationStore::now())
{
    return {slack, title, QString(), u"Salut"_s, delivered};
}

int modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QVERIFY2(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    sqlite3_close(db);
}

// The store's folder layout inside a temporary folder of the test's own.
struct Place
{
    QTemporaryDir dir;
    QString root = dir.path() + u"/notifications"_s;
    QString path = root + u"/db2/db"_s;
};

// A store of a few records written by the store itself, closed.
void makeStore(const QString &path, const QString &root, int records)
{
    NotificationStore store(path, root);
    QList<NotificationStore::Entry> entries;
    for (int i = 1; i <= records; ++i)
        entries.append(entry(u"avant %1"_s.arg(i)));
    QCOMPARE(store.append(entries, NotificationStore::now()), Result::Done);
}

} // namespace

class TestNotificationStore : public QObject
{
    Q_OBJECT

private slots:
    // Folders 0700 and files 0600, also where an earlier version made them
    // open to everyone; the folder above the store's own is left alone.
    void privateFolderAndFiles()
    {
        Place place;
        QDir().mkpath(place.root + u"/db2"_s);
        ::chmod(QFile::encodeName(place.root).constData(), 0755);
        ::chmod(QFile::encodeName(place.root + u"/db2"_s).constData(), 0755);
        const int above = modeOf(place.dir.path());
        NotificationStore store(place.path, place.root);
        QCOMPARE(store.append({entry(u"Lina"_s)}, NotificationStore::now()), Result::Done);
        QCOMPARE(modeOf(place.root), 0700);
        QCOMPARE(modeOf(place.root + u"/db2"_s), 0700);
        QCOMPARE(modeOf(place.path), 0600);
        QCOMPARE(modeOf(place.path + u"-wal"_s), 0600);
        QCOMPARE(modeOf(place.path + u"-shm"_s), 0600);
        QCOMPARE(modeOf(place.dir.path()), above);
    }

    // A store of the earlier recorder (same tables, file 0644, no mark) is
    // kept with its records.
    void keepsAnEarlierStore()
    {
        Place place;
        QDir().mkpath(place.root + u"/db2"_s);
        exec(place.path,
            "CREATE TABLE app (app_id INTEGER PRIMARY KEY, identifier TEXT UNIQUE NOT NULL);"
            "CREATE TABLE record (rec_id INTEGER PRIMARY KEY AUTOINCREMENT, app_id INTEGER NOT NULL,"
            " data BLOB, delivered_date REAL);"
            "INSERT INTO app (identifier) VALUES ('com.tinyspeck.slackmacgap');");
        ::chmod(QFile::encodeName(place.path).constData(), 0644);
        {
            NotificationStore store(place.path, place.root);
            QCOMPARE(store.append({entry(u"un"_s)}, NotificationStore::now()), Result::Done);
        }
        {
            NotificationStore store(place.path, place.root);
            QCOMPARE(store.append({entry(u"deux"_s)}, NotificationStore::now()), Result::Done);
        }
        QCOMPARE(storeTitles(place.path), QStringList({u"un"_s, u"deux"_s}));
        QCOMPARE(modeOf(place.path), 0600);
        QVERIFY(NotificationStore::copiesSetAside(place.path).isEmpty());
    }

    // Whatever sits at the store's path and is not a store of ours is set
    // aside as it is, and the notification goes to a new store, which the
    // reader finds; the diagnostics name the copy.
    void damagedStores_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("garbage over two pages") << u"pages 1-2"_s << true;
        QTest::newRow("garbage over the second page") << u"page 2"_s << true;
        QTest::newRow("plain text file") << u"text"_s << true;
        QTest::newRow("folder") << u"folder"_s << true;
        QTest::newRow("another program's database") << u"foreign"_s << true;
        QTest::newRow("empty file") << u"empty"_s << false;
    }
    void damagedStores()
    {
        QFETCH(QString, damage);
        QFETCH(bool, setAside);
        Place place;
        QDir().mkpath(place.root + u"/db2"_s);
        if (damage.startsWith(u"page")) {
            makeStore(place.path, place.root, 20);
            QFile file(place.path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 from = damage == u"page 2" ? 4096 : 0;
            file.seek(from);
            QByteArray garbage(int(8192 - from), '\0');
            for (int i = 0; i < garbage.size(); ++i)
                garbage[i] = char((i * 7919 + 13) & 0xff);
            file.write(garbage);
        } else if (damage == u"text") {
            writeFile(place.path, "pas une base\n");
        } else if (damage == u"folder") {
            QDir().mkpath(place.path + u"/dedans"_s);
        } else if (damage == u"foreign") {
            exec(place.path, "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('a');");
        } else {
            writeFile(place.path, QByteArray());
        }
        const QByteArray before = QFileInfo(place.path).isFile() ? readFile(place.path) : QByteArray();

        {
            NotificationStore store(place.path, place.root);
            QCOMPARE(store.append({entry(u"Lina"_s)}, NotificationStore::now()), Result::Done);
        }
        QCOMPARE(storeTitles(place.path), QStringList {u"Lina"_s});
        const QStringList copies = NotificationStore::copiesSetAside(place.path);
        QCOMPARE(copies.size(), setAside ? 1 : 0);
        if (!setAside)
            return;
        QVERIFY2(copies.first().startsWith(u"db.abimee-"_s), qPrintable(copies.first()));
        const QString copy = place.root + u"/db2/"_s + copies.first();
        if (damage == u"folder")
            QVERIFY(QFileInfo(copy + u"/dedans"_s).isDir());
        else
            QCOMPARE(readFile(copy), before);

        // The reader of the real store finds the new one and names the copy.
        qputenv("XDG_DATA_HOME", place.dir.path().toUtf8());
        QDir(NotificationDatabase::container()).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(NotificationDatabase::container()).absolutePath()));
        QVERIFY(QDir().rename(place.root, NotificationDatabase::container()));
        NotificationDatabase database;
        database.setMonitorAccepted(true);
        const auto fetched = database.fetch(slack, 0, 12);
        QVERIFY(std::holds_alternative<QList<SlackNotification>>(fetched));
        QCOMPARE(std::get<QList<SlackNotification>>(fetched).size(), 1);
        const QString report = database.diagnostics(slack);
        QVERIFY2(
            report.contains(u" mises_de_cote=[\""_s + copies.first() + u"\"] base=…/db2/db "_s), qPrintable(report));
    }

    // The file is replaced while the store is open (a text file moved over
    // it): the next append notices, sets aside the journal SQLite kept for
    // the replaced store and the text, and writes anew.
    void replacedWhileOpen()
    {
        Place place;
        NotificationStore store(place.path, place.root);
        QCOMPARE(store.append({entry(u"un"_s)}, NotificationStore::now()), Result::Done);
        writeFile(place.path + u".tmp"_s, "pas une base\n");
        QVERIFY(QFile::remove(place.path));
        QVERIFY(QFile::rename(place.path + u".tmp"_s, place.path));
        QCOMPARE(store.append({entry(u"deux"_s)}, NotificationStore::now()), Result::Done);
        QCOMPARE(storeTitles(place.path), QStringList {u"deux"_s});
        const QStringList copies = NotificationStore::copiesSetAside(place.path);
        QCOMPARE(copies.size(), 2);
        const QString folder = QFileInfo(place.path).absolutePath() + u'/';
        QVERIFY(QFile::exists(folder + copies[0] + u"-wal"_s));
        QCOMPARE(readFile(folder + copies[1]), QByteArray("pas une base\n"));
    }

    // Records older than the bound go at the next write or opening; each
    // application keeps its newest records only.
    void bounds()
    {
        Place place;
        const double now = NotificationStore::now();
        {
            NotificationStore store(place.path, place.root);
            QCOMPARE(store.append({entry(u"vieux"_s, now - 8 * day), entry(u"récent"_s, now - 6 * day)}, now - 7 * day),
                Result::Done);
            QCOMPARE(storeTitles(place.path), QStringList({u"vieux"_s, u"récent"_s}));
            QCOMPARE(store.append({entry(u"neuf"_s, now)}, now), Result::Done);
            QCOMPARE(storeTitles(place.path), QStringList({u"récent"_s, u"neuf"_s}));
        }
        {
            // Opening drops what aged since.
            NotificationStore store(place.path, place.root);
            QCOMPARE(store.open(now + 1.5 * day), Result::Done);
            QCOMPARE(storeTitles(place.path), QStringList {u"neuf"_s});
        }
        NotificationStore store(place.path, place.root);
        QList<NotificationStore::Entry> many;
        for (int i = 1; i <= NotificationStore::keptRecords + 10; ++i)
            many.append(entry(QString::number(i), now));
        many.append({u"org.other"_s, u"autre"_s, QString(), u"x"_s, now});
        QCOMPARE(store.append(many, now), Result::Done);
        const QList<StoreRow> rows = storeRows(place.path);
        QCOMPARE(rows.size(), NotificationStore::keptRecords + 1);
        QCOMPARE(rows.first().title, u"11"_s);
        QCOMPARE(rows.last().app, u"org.other"_s);
    }

    // Another connection holds the lock: the append answers Busy without
    // writing, and succeeds once the lock is gone.
    void lockedStore()
    {
        Place place;
        makeStore(place.path, place.root, 1);
        NotificationStore store(place.path, place.root);
        QCOMPARE(store.open(NotificationStore::now()), Result::Done);
        StoreLock lock(place.path);
        QVERIFY(lock.locked());
        QCOMPARE(store.append({entry(u"Lina"_s)}, NotificationStore::now()), Result::Busy);
        QCOMPARE(storeTitles(place.path), QStringList {u"avant 1"_s});
        lock.release();
        QCOMPARE(store.append({entry(u"Lina"_s)}, NotificationStore::now()), Result::Done);
        QCOMPARE(storeTitles(place.path), QStringList({u"avant 1"_s, u"Lina"_s}));
    }

    // Another process takes the lock and lets go while this process also
    // reads the store: what is written afterwards reaches the file. Closing
    // any descriptor of the store drops every lock the process holds on it;
    // the other process, believing itself the last user, would then fold the
    // log into the file and remove it, and the writer would go on writing to
    // the removed log.
    void lockedByAnotherProcess_data()
    {
        QTest::addColumn<bool>("readerFirst");
        QTest::newRow("the reader looks while the store is open") << false;
        QTest::newRow("the store opens while a reader is connected") << true;
    }
    void lockedByAnotherProcess()
    {
        QFETCH(bool, readerFirst);
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString path = NotificationDatabase::defaultPath();
        makeStore(path, NotificationDatabase::container(), 1);
        NotificationDatabase database;
        database.setMonitorAccepted(true);

        NotificationStore store(path, NotificationDatabase::container());
        if (readerFirst) {
            sqlite3 *reader = NotificationDatabase::openReadOnly(path);
            QVERIFY(reader);
            QCOMPARE(NotificationDatabase::strings(reader, u"SELECT COUNT(*) FROM record"_s), QStringList {u"1"_s});
            QCOMPARE(store.open(NotificationStore::now()), Result::Done);
            sqlite3_close(reader);
        } else {
            QCOMPARE(store.open(NotificationStore::now()), Result::Done);
            const auto fetched = database.fetch(slack, 0, 12);
            QVERIFY(std::holds_alternative<QList<SlackNotification>>(fetched));
        }

        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedChannels);
        holder.start(u"/usr/bin/python3"_s,
            {u"-c"_s,
                u"import sqlite3, sys\n"
                "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                "c.execute('BEGIN EXCLUSIVE')\n"
                "c.execute('ROLLBACK')\n"
                "c.close()\n"_s,
                path});
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(holder.exitCode(), 0);

        QCOMPARE(store.append({entry(u"après"_s)}, NotificationStore::now()), Result::Done);
        QCOMPARE(storeTitles(path), QStringList({u"avant 1"_s, u"après"_s}));
        store.close();
        QCOMPARE(storeTitles(path), QStringList({u"avant 1"_s, u"après"_s}));
    }

    void eraseRemovesEverything()
    {
        Place place;
        QDir().mkpath(place.root + u"/db2"_s);
        writeFile(place.path, "pas une base\n");
        {
            NotificationStore store(place.path, place.root);
            QCOMPARE(store.append({entry(u"Lina"_s)}, NotificationStore::now()), Result::Done);
        }
        writeFile(place.root + u"/db2/notes.txt"_s, "à moi");
        NotificationStore::erase(place.path);
        QCOMPARE(QDir(place.root + u"/db2"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {u"notes.txt"_s});
    }
};

// The recorder on the test's private bus: a client sends Notify calls as
// libnotify does (nobody serves the name; the monitor still sees them).
class TestNotificationRecorder : public QObject
{
    Q_OBJECT

    // Sends on the test's connection, or on one of its own that leaves the
    // bus right after the call.
    static void send(const QString &app, const QString &summary, const QVariantMap &hints = {}, bool leave = false)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, u"Notify"_s);
        call << app << 0u << QString() << summary << u"corps"_s << QStringList() << hints << -1;
        if (!leave) {
            QVERIFY(QDBusConnection::sessionBus().send(call));
            return;
        }
        {
            QDBusConnection once = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"leaving"_s);
            QVERIFY(once.send(call));
        }
        QDBusConnection::disconnectFromBus(u"leaving"_s);
    }

    static NotificationRecorder::Options options(const Place &place, int queueLimit = 1000)
    {
        NotificationRecorder::Options o {place.path, place.root};
        o.queueLimit = queueLimit;
        return o;
    }

    // Turns recording on; whether the monitor then watches and the store
    // exists within ten seconds.
    static bool recording(NotificationRecorder &recorder, const Place &place)
    {
        recorder.setRecording(true);
        return QTest::qWaitFor([&] { return recorder.isMonitoring() && QFile::exists(place.path); }, 10000);
    }

private slots:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void recordsSlackOnly()
    {
        Place place;
        NotificationRecorder recorder(options(place));
        QVERIFY(recording(recorder, place));
        send(u"Firefox"_s, u"autre"_s);
        send(u"Slack"_s, u"Lina"_s);
        send(u"Electron"_s, u"par l'entrée"_s, {{u"desktop-entry"_s, u"com.slack.Slack"_s}});
        send(u"Electron"_s, u"entrée d'un autre type"_s, {{u"desktop-entry"_s, 7}});
        // Not the daemon's signature: not read.
        QDBusMessage odd = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
            u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, u"Notify"_s);
        odd << u"Slack"_s << u"bizarre"_s;
        QDBusConnection::sessionBus().send(odd);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(place.path), QStringList({u"Lina"_s, u"par l'entrée"_s}), 10000);
        // From another connection, which leaves at once.
        send(u"Slack"_s, u"parti aussitôt"_s, {}, true);
        QTRY_VERIFY_WITH_TIMEOUT(storeTitles(place.path).contains(u"parti aussitôt"_s), 10000);
        send(u"slack"_s, u"Théo"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(place.path).size(), 4, 10000);
        QCOMPARE(storeTitles(place.path), QStringList({u"Lina"_s, u"par l'entrée"_s, u"parti aussitôt"_s, u"Théo"_s}));
        QCOMPARE(storeRows(place.path).first().app, slack);
    }

    // A locked store: notifications wait, in order, and are all written
    // when the lock goes.
    void waitsForALockedStore()
    {
        Place place;
        NotificationRecorder recorder(options(place));
        QVERIFY(recording(recorder, place));
        StoreLock lock(place.path);
        QVERIFY(lock.locked());
        for (const QString &title : {u"un"_s, u"deux"_s, u"trois"_s})
            send(u"Slack"_s, title);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.waiting(), 3, 10000);
        QVERIFY(storeTitles(place.path).isEmpty());
        lock.release();
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(place.path), QStringList({u"un"_s, u"deux"_s, u"trois"_s}), 10000);
        // The recorder's thread counts them written just after the commit.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.waiting(), 0, 10000);
        QCOMPARE(recorder.dropped(), 0);
    }

    // Past the queue's bound the oldest waiting notifications go.
    void queueIsBounded()
    {
        Place place;
        NotificationRecorder recorder(options(place, 3));
        QVERIFY(recording(recorder, place));
        StoreLock lock(place.path);
        for (int i = 1; i <= 5; ++i)
            send(u"Slack"_s, QString::number(i));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.dropped(), 2, 10000);
        QCOMPARE(recorder.waiting(), 3);
        lock.release();
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(place.path), QStringList({u"3"_s, u"4"_s, u"5"_s}), 10000);
    }

    // Off closes the monitor at once; erase removes the store; on again
    // records into a new one.
    void stopsAndErases()
    {
        Place place;
        NotificationRecorder recorder(options(place));
        QVERIFY(recording(recorder, place));
        send(u"Slack"_s, u"avant"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(place.path), QStringList {u"avant"_s}, 10000);
        recorder.setRecording(false);
        recorder.erase();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.isMonitoring(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(place.path), 10000);
        send(u"Slack"_s, u"pendant"_s);
        // send() only queues the call; the bus routes a connection's messages
        // in order, so once it has answered a later one, "pendant" has gone
        // by before the monitor is back.
        QCOMPARE(QDBusConnection::sessionBus()
                     .call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                         u"org.freedesktop.DBus"_s, u"GetId"_s))
                     .type(),
            QDBusMessage::ReplyMessage);
        recorder.setRecording(true);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.isMonitoring(), 10000);
        send(u"Slack"_s, u"après"_s);
        QTRY_COMPARE_WITH_TIMEOUT(storeTitles(place.path), QStringList {u"après"_s}, 10000);
    }

    // What still waits when the recorder ends is written if the store
    // allows it by then.
    void writesWhatWaitsAtTheEnd()
    {
        Place place;
        {
            NotificationRecorder recorder(options(place));
            QVERIFY(recording(recorder, place));
            StoreLock lock(place.path);
            send(u"Slack"_s, u"dernier"_s);
            QTRY_COMPARE_WITH_TIMEOUT(recorder.waiting(), 1, 10000);
        }
        QCOMPARE(storeTitles(place.path), QStringList {u"dernier"_s});
    }

    void isSlack_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("slack");
        QTest::newRow("name") << u"Slack"_s << QString() << true;
        QTest::newRow("name in lower case") << u"slack"_s << QString() << true;
        QTest::newRow("Debian package entry") << u"Electron"_s << u"slack"_s << true;
        QTest::newRow("Flatpak entry") << QString() << u"com.slack.Slack.desktop"_s << true;
        QTest::newRow("Snap entry") << QString() << u"slack_slack"_s << true;
        QTest::newRow("another application") << u"Firefox"_s << u"firefox"_s << false;
        QTest::newRow("a name that contains Slack") << u"Slack Helper"_s << QString() << false;
    }
    void isSlack()
    {
        QFETCH(QString, app);
        QFETCH(QString, entry);
        QFETCH(bool, slack);
        QCOMPARE(NotificationRecorder::isSlack(app, entry), slack);
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestNotificationStore, TestNotificationRecorder)

#include "tst_SlackRecorder.moc"
