#include "fakes/slack/ErrnoFileProbe.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "fakes/slack/ScriptedNotificationStore.h"
#include "island/pages/SlackPagePresenter.h"
#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationRecorder.h"
#include "services/slack/SlackPlatform.h"
#include "services/slack/SlackService.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <plist/plist.h>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Access = SlackService::ContentAccess;
using Failure = NotificationDatabase::Failure;

namespace {

const QDateTime base(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);

SlackNotification note(qint64 id, int minutesAgo, const QString &title = u"Lina"_s)
{
    return SlackNotification{id, title, u"#design"_s, u"Salut"_s, base.addSecs(-60 * minutesAgo)};
}

struct FakePlatform final : SlackPlatform {
    bool installed = true;
    bool running = true;
    std::optional<QString> shownBadge;
    int opened = 0;
    std::optional<QString> location() const override
    {
        return installed ? std::optional(u"/usr/share/applications/slack.desktop"_s) : std::nullopt;
    }
    // When the service looked for a Slack process.
    mutable QList<QDateTime> scans;
    bool isRunning() const override
    {
        scans.append(Clock::shared().now());
        return running;
    }
    void icon(const QString &, IconDone done) override { done({}); }
    void open(const QString &) override { ++opened; }
    std::optional<QString> badge() const override { return shownBadge; }
};

// The service on its own settings, with a recorded bus.
struct Fixture {
    TestSettings settings;
    QList<IslandEvent> events;
    FakePlatform *platform = new FakePlatform;
    std::unique_ptr<SlackService> slack;

    explicit Fixture(std::unique_ptr<SlackService::Store> store = {})
    {
        QObject::connect(&EventBus::shared(), &EventBus::posted, &EventBus::shared(),
                         [this](const IslandEvent &e) { events.append(e); });
        slack = std::make_unique<SlackService>(settings, std::unique_ptr<SlackPlatform>(platform), std::move(store));
    }
    ~Fixture() { QObject::disconnect(&EventBus::shared(), &EventBus::posted, nullptr, nullptr); }

    QList<IslandEvents::Slack> slackEvents() const
    {
        QList<IslandEvents::Slack> out;
        for (const IslandEvent &e : events)
            if (const auto *s = std::get_if<IslandEvent::Slack>(&e.value))
                out.append(*s);
        return out;
    }
    void apply(std::optional<QString> badge, QList<SlackNotification> records, bool initial = false,
               bool running = true, bool wantContent = true)
    {
        SlackService::PollResult r;
        r.badge = std::move(badge);
        r.running = running;
        r.wantContent = wantContent;
        r.access = wantContent ? Access::Granted : Access::Unknown;
        r.records = std::move(records);
        r.initial = initial;
        slack->apply(r);
    }
};

// A notification store built with the sqlite3 C API, in a given schema.
struct StoreBuilder {
    QString path;
    sqlite3 *db = nullptr;
    QString idColumn;
    QString appColumn;
    QString dateColumn;

    StoreBuilder(const QString &file, QString id = u"rec_id"_s, QString app = u"identifier"_s,
                 QString date = u"delivered_date"_s)
        : path(file), idColumn(std::move(id)), appColumn(std::move(app)), dateColumn(std::move(date))
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::remove(file);
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        exec(u"CREATE TABLE app (app_id INTEGER PRIMARY KEY, "_s + appColumn + u" TEXT)"_s);
        QString record = u"CREATE TABLE record ("_s;
        if (idColumn == u"rec_id")
            record += u"rec_id INTEGER PRIMARY KEY, "_s;
        record += u"app_id INTEGER, data BLOB"_s;
        if (!dateColumn.isEmpty())
            record += u", "_s + dateColumn + u" REAL"_s;
        exec(record + u')');
        exec(u"INSERT INTO app (app_id, "_s + appColumn + u") VALUES (1, 'com.tinyspeck.slackmacgap'), (2, 'org.other')"_s);
    }
    ~StoreBuilder() { sqlite3_close(db); }
    void exec(const QString &sql) { QVERIFY2(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db)); }
    void add(qint64 id, int app, const QByteArray &data, double date = 800000000, bool nullBlob = false)
    {
        QString sql = u"INSERT INTO record ("_s + (idColumn == u"rec_id" ? u"rec_id, "_s : QString()) + u"app_id, data"_s
                      + (dateColumn.isEmpty() ? QString() : u", "_s + dateColumn) + u") VALUES ("_s
                      + (idColumn == u"rec_id" ? u"?, "_s : QString()) + u"?, ?"_s
                      + (dateColumn.isEmpty() ? QString() : u", ?"_s) + u')';
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        int i = 1;
        if (idColumn == u"rec_id")
            sqlite3_bind_int64(st, i++, id);
        sqlite3_bind_int(st, i++, app);
        if (nullBlob)
            sqlite3_bind_null(st, i++);
        else
            sqlite3_bind_blob(st, i++, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        if (!dateColumn.isEmpty())
            sqlite3_bind_double(st, i++, date);
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
};

// A binary property list of string entries, optionally inside `wrapper`.
QByteArray plistOf(const QList<std::pair<const char *, const char *>> &entries, const char *wrapper = "req")
{
    plist_t root = plist_new_dict();
    plist_t content = root;
    if (wrapper) {
        content = plist_new_dict();
        plist_dict_set_item(root, wrapper, content);
    }
    for (const auto &[key, value] : entries)
        plist_dict_set_item(content, key, plist_new_string(value));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray out(bytes, int(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

// Runs the manual queue until `done` holds (the worker posts its result
// there), for at most ten seconds.
template<typename Done>
bool settle(ManualClock &clock, Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        clock.runPosted();
        if (done())
            return true;
        QThread::msleep(2);
    }
    return false;
}

} // namespace

class TestSlackService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void counts_data()
    {
        QTest::addColumn<QVariant>("badge");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QVariant() << 7 << 0;
        QTest::newRow("number") << QVariant(u"4"_s) << 0 << 4;
        QTest::newRow("signed") << QVariant(u"+12"_s) << 0 << 12;
        QTest::newRow("bullet after 7") << QVariant(u"•"_s) << 7 << 7;
        QTest::newRow("bullet after 0") << QVariant(u"•"_s) << 0 << 1;
        QTest::newRow("empty") << QVariant(QString()) << 0 << 1;
    }
    void counts()
    {
        QFETCH(QVariant, badge);
        QFETCH(int, last);
        QFETCH(int, count);
        const std::optional<QString> b = badge.isValid() ? std::optional(badge.toString()) : std::nullopt;
        QCOMPARE(SlackService::countOf(b, last), count);
    }

    void firstReadFillsWithoutAnnouncing()
    {
        Fixture f;
        f.apply(u"5"_s, {note(5, 1), note(4, 2), note(3, 3)}, true);
        QCOMPARE(f.slack->notifications().size(), 3);
        QCOMPARE(f.slack->unreadCount(), 5);
        QVERIFY(f.slackEvents().isEmpty());
    }

    void newRecordIsAnnouncedWithTheCount()
    {
        Fixture f;
        f.apply(u"3"_s, {note(10, 5)}, true);
        f.apply(u"4"_s, {note(812, 0, u"Théo"_s)});
        QCOMPARE(f.slack->notifications().first().id, 812);
        const auto events = f.slackEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().notification->id, 812);
        QCOMPARE(events.first().unread, 4);
    }

    void countRiseWithoutContent()
    {
        Fixture f;
        f.apply(u"2"_s, {}, false, true, false);
        f.apply(u"5"_s, {}, false, true, false);
        f.apply(u"5"_s, {}, false, true, false);
        f.apply(u"1"_s, {}, false, true, false);
        const auto events = f.slackEvents();
        // 0 → 2 is not announced (Slack was not marked running before),
        // 2 → 5 is; 5 → 5 and 5 → 1 are not.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.last().notification, std::nullopt);
        QCOMPARE(events.last().unread, 5);
        QCOMPARE(f.slack->contentAccess(), Access::Unknown);
    }

    void bulletBadge()
    {
        Fixture f;
        f.apply(u"7"_s, {}, true);
        f.apply(u"•"_s, {note(1, 0)}, true);
        QCOMPARE(f.slack->unreadCount(), 0);
        QVERIFY(f.slack->hasUnread());
    }

    void mergeSortsAndCuts()
    {
        Fixture f;
        QList<SlackNotification> kept;
        for (int i = 1; i <= 4; ++i)
            kept.append(note(i, 100 + i));
        f.apply(std::nullopt, kept, true);
        QList<SlackNotification> fresh;
        for (int i = 5; i <= 16; ++i)
            fresh.append(note(i, 20 - i));
        f.apply(std::nullopt, fresh);
        QCOMPARE(f.slack->notifications().size(), 10);
        QCOMPARE(f.slack->notifications().first().id, 16);
        // Equal dates: a new record comes before a kept one.
        Fixture g;
        g.apply(std::nullopt, {note(1, 5, u"kept"_s)}, true);
        g.apply(std::nullopt, {note(2, 5, u"new"_s)});
        QCOMPARE(g.slack->notifications().first().title, u"new"_s);
    }

    void failureKeepsTheList()
    {
        Fixture f;
        f.apply(std::nullopt, {note(1, 1)}, true);
        SlackService::PollResult r;
        r.wantContent = true;
        r.running = true;
        r.access = Access::Denied;
        f.slack->apply(r);
        QCOMPARE(f.slack->contentAccess(), Access::Denied);
        QCOMPARE(f.slack->notifications().size(), 1);
    }

    void pollsSkipWhenOffOrBusy()
    {
        ManualClock clock;
        clock.install();
        auto scripted = std::make_unique<ScriptedNotificationStore>();
        scripted->highest = 0;
        ScriptedNotificationStore &store = *scripted;
        Fixture f(std::move(scripted));
        f.settings.setSlackEnabled(false);
        f.slack->poll(false);
        f.settings.setSlackEnabled(true);
        f.settings.setSlackContent(true);
        f.slack->poll(false);
        f.slack->poll(false); // in flight: dropped
        QVERIFY(settle(clock, [&] { return f.slack->contentAccess() == Access::Granted; }));
        QCOMPARE(store.fetches.load(), 1);
    }

    // Slack's launch is only seen by the service's own polls: every 4 s while
    // Slack runs; while it is away (or the service is off) the wait doubles
    // up to 32 s, and a poll that finds Slack brings the 4 s back.
    void pollPaceFollowsSlack()
    {
        ManualClock clock;
        clock.install();
        const QDateTime started = clock.now();
        // Every poll brings one new record, so each applied poll shows.
        struct NewEachPoll final : SlackService::Store {
            std::atomic<int> fetches{0};
            NotificationDatabase::Result<QList<SlackNotification>> fetch(qint64, int) override
            {
                const int n = ++fetches;
                return QList<SlackNotification>{note(n, 0)};
            }
            std::optional<qint64> highestRecord() override { return fetches.load(); }
        };
        auto owned = std::make_unique<NewEachPoll>();
        std::atomic<int> &fetches = owned->fetches;
        Fixture f(std::move(owned));
        f.platform->installed = false; // nothing to record
        f.platform->running = false;
        QSignalSpy applied(f.slack.get(), &SlackService::notificationsChanged);
        f.slack->start();
        QVERIFY(settle(clock, [&] { return applied.count() == 1; })); // the first poll

        // The seconds after start at which Slack was looked for (a poll, and
        // after a change the state it then refreshes, in the same second).
        const auto scanned = [&] {
            QList<qint64> seconds;
            for (const QDateTime &scan : std::as_const(f.platform->scans))
                if (const qint64 s = started.secsTo(scan); seconds.isEmpty() || seconds.last() != s)
                    seconds.append(s);
            return seconds;
        };
        // Moves on second by second up to `until`, letting each poll finish
        // within its second (one in flight would skip a tick); the seconds
        // at which Slack was looked for on the way.
        int at = 0;
        const auto pollsUntil = [&](int until) {
            const qsizetype before = scanned().size();
            for (; at < until; ++at) {
                clock.advance(1s);
                if (!settle(clock, [&] { return scanned().size() == fetches && applied.count() == fetches; }))
                    return QList<qint64>{-1};
            }
            return scanned().mid(before);
        };
        QCOMPARE(pollsUntil(100), (QList<qint64>{4, 12, 28, 60, 92}));
        QVERIFY(!f.slack->isRunning());

        f.platform->running = true;
        QCOMPARE(pollsUntil(133), (QList<qint64>{124, 128, 132}));
        QVERIFY(f.slack->isRunning());

        f.platform->running = false;
        QCOMPARE(pollsUntil(170), (QList<qint64>{136, 144, 160}));
        QVERIFY(!f.slack->isRunning());

        // Off in the settings: the ticks poll nothing; turned on again, the
        // next poll comes 4 s later.
        f.settings.setSlackEnabled(false);
        QCOMPARE(pollsUntil(300), QList<qint64>{});
        f.settings.setSlackEnabled(true);
        QCOMPARE(pollsUntil(305), QList<qint64>{304});
    }

    void recreatedStoreReadsAgainWithoutBanners()
    {
        ManualClock clock;
        clock.install();
        auto scripted = std::make_unique<ScriptedNotificationStore>();
        scripted->held = {note(3, 1), note(2, 2), note(1, 3)};
        scripted->highest = 900;
        ScriptedNotificationStore &store = *scripted;
        Fixture f(std::move(scripted));
        f.settings.setSlackContent(true);
        f.apply(std::nullopt, {note(900, 10)}, true); // read before the store was made anew
        store.highest = 3;
        f.slack->poll(false);
        QVERIFY(settle(clock, [&] { return f.slack->notifications().size() == 4; }));
        QVERIFY(f.slackEvents().isEmpty());
        // The next record of the new store is announced.
        store.held.prepend(note(4, 0));
        store.highest = 4;
        f.slack->poll(false);
        QVERIFY(settle(clock, [&] { return f.slackEvents().size() == 1; }));
        QCOMPARE(f.slackEvents().first().notification->id, 4);
    }

    void openSlackOnlyWhenInstalled()
    {
        Fixture f;
        f.slack->openSlack();
        f.platform->installed = false;
        f.slack->openSlack();
        QCOMPARE(f.platform->opened, 1);
    }

    // The desktop side: processes under a /proc of our own, and the launcher
    // entry's signal on the private bus.
    void linuxPlatform()
    {
        QTemporaryDir proc;
        const auto process = [&](const QString &pid, const QByteArray &comm) {
            QDir().mkpath(proc.filePath(pid));
            QFile f(proc.filePath(pid + u"/comm"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(comm + '\n');
        };
        process(u"12"_s, "bash");
        process(u"self"_s, "slack");
        LinuxSlackPlatform platform(proc.path());
        QVERIFY(!platform.isRunning());
        process(u"4242"_s, "slack");
        QVERIFY(platform.isRunning());

        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        const auto update = [&](const QString &uri, const QVariantMap &properties) {
            QDBusMessage signal = QDBusMessage::createSignal(u"/com/canonical/unity/launcherentry/1"_s,
                                                             u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
            signal << uri << properties;
            bus.send(signal);
        };
        update(u"application://firefox.desktop"_s, {{u"count"_s, 9}, {u"count-visible"_s, true}});
        update(u"application://slack.desktop"_s, {{u"count"_s, 4}, {u"count-visible"_s, true}});
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional<QString>(u"4"_s), 10000);
        // Only what changed is sent: the count is kept.
        update(u"application://slack.desktop"_s, {{u"count-visible"_s, false}});
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional<QString>(), 10000);
        update(u"application://slack.desktop"_s, {{u"count-visible"_s, true}});
        QTRY_COMPARE_WITH_TIMEOUT(platform.badge(), std::optional<QString>(u"4"_s), 10000);
    }

    void launcherBadges_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QVariant>("badge");
        QTest::newRow("count") << QVariantMap{{u"count"_s, 3}, {u"count-visible"_s, true}} << QVariant(u"3"_s);
        QTest::newRow("hidden count") << QVariantMap{{u"count"_s, 3}, {u"count-visible"_s, false}} << QVariant();
        QTest::newRow("urgent") << QVariantMap{{u"urgent"_s, true}} << QVariant(u"•"_s);
        QTest::newRow("zero") << QVariantMap{{u"count"_s, 0}, {u"count-visible"_s, true}} << QVariant();
        QTest::newRow("odd type") << QVariantMap{{u"count"_s, u"many"_s}, {u"count-visible"_s, true}} << QVariant();
    }
    void launcherBadges()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QVariant, badge);
        const auto b = SlackPlatform::badgeOf(properties);
        QCOMPARE(b ? QVariant(*b) : QVariant(), badge);
    }
};

class TestNotificationDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The reader under test, made anew for each case, the monitor accepted.
    std::shared_ptr<NotificationDatabase> m_db;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    void init()
    {
        QDir(NotificationDatabase::container()).removeRecursively();
        m_db = std::make_shared<NotificationDatabase>();
        m_db->setMonitorAccepted(true);
    }

    void readsTheStandardSchema()
    {
        {
            StoreBuilder b(NotificationDatabase::defaultPath());
            b.add(1, 1, plistOf({{"titl", "Lina"}, {"subt", "#design"}, {"body", "Salut"}}), 800000000);
            b.add(2, 2, plistOf({{"titl", "Autre"}, {"body", "x"}}));
            b.add(3, 1, plistOf({{"titl", ""}, {"title", "Théo"}, {"body", "Un point ?"}}), 800000060);
            b.add(4, 1, QByteArray(), 0, true);            // null blob
            b.add(5, 1, QByteArray());                     // empty blob
            b.add(6, 1, plistOf({{"subt", "seul"}}));      // subtitle alone
            b.add(7, 1, QByteArrayLiteral("not a plist")); // damaged
        }
        const auto located = m_db->locate();
        QVERIFY(std::holds_alternative<NotificationDatabase::Located>(located));
        QCOMPARE(std::get<NotificationDatabase::Located>(located).idColumn, u"rec_id"_s);
        const auto fetched = m_db->fetch(u"com.tinyspeck.slackmacgap"_s, 0, 12);
        const auto &list = std::get<QList<SlackNotification>>(fetched);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, 3);
        QCOMPARE(list[0].title, u"Théo"_s);
        QCOMPARE(list[1].subtitle, u"#design"_s);
        QCOMPARE(list[1].date, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addSecs(800000000));
        // Nothing above the highest number: an empty list, not a failure.
        QVERIFY(std::get<QList<SlackNotification>>(m_db->fetch(u"com.tinyspeck.slackmacgap"_s, 7, 12)).isEmpty());
        QCOMPARE(m_db->highestRecord(u"com.tinyspeck.slackmacgap"_s), std::optional<qint64>(7));
    }

    // A record whose text holds a NUL byte (found by fuzzing) is read, not
    // fatal.
    void textWithANulByte()
    {
        const QByteArray record = QByteArray::fromBase64(
            "YnBsaXN0MDDRAQJTcmVx0wMEBQYHCFRib2R5VHN1YnRUdGl0bGEAAAB1dFcjZGVzaWVuVAAAbmEICw8WGyAlKzMAAAAAAAABAQAAAAAAAAAJAAAAAAAAAAAAAAAAAAAAOA==");
        const auto content = NotificationDatabase::parse(record);
        QVERIFY(!content || content->title.size() + content->body.size() > 0);
    }

    void schemaVariants()
    {
        {
            StoreBuilder b(NotificationDatabase::defaultPath(), u"rowid"_s, u"bundle_id"_s, QString());
            b.add(0, 1, plistOf({{"title", "Lina"}, {"message", "Salut"}}, "request"));
            b.add(0, 1, plistOf({{"titl", "Root"}, {"body", "b"}}, nullptr));
        }
        const auto located = std::get<NotificationDatabase::Located>(m_db->locate());
        QCOMPARE(located.idColumn, u"rowid"_s);
        QCOMPARE(located.identifierColumn, u"bundle_id"_s);
        QCOMPARE(located.dateColumn, std::nullopt);
        const auto list = std::get<QList<SlackNotification>>(m_db->fetch(u"com.tinyspeck.slackmacgap"_s, 0, 12));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].body, u"Salut"_s);
        QVERIFY(list[0].date.isValid()); // dated now
    }

    void pathsThatLookLikeUriParameters()
    {
        // The folder's name holds a space, %, ? and #: none may change the URI.
        const QString odd = m_home.path() + u"/a b%20?mode=rw#x"_s;
        qputenv("XDG_DATA_HOME", odd.toUtf8());
        {
            StoreBuilder b(NotificationDatabase::defaultPath());
            b.add(1, 1, plistOf({{"titl", "Lina"}, {"body", "Salut"}}));
        }
        m_db->forgetLocation();
        const auto list = std::get<QList<SlackNotification>>(m_db->fetch(u"com.tinyspeck.slackmacgap"_s, 0, 12));
        QCOMPARE(list.size(), 1);
        QDir(NotificationDatabase::container()).removeRecursively();
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }

    void candidatesStopAtThreeLevels()
    {
        const QString root = NotificationDatabase::container();
        for (const QString &rel : {u"x/store.sqlite3"_s, u"x/y/z/deep.sqlite3"_s, u"a/b.db"_s, u"notes.txt"_s}) {
            QDir().mkpath(QFileInfo(root + u'/' + rel).absolutePath());
            QFile f(root + u'/' + rel);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList list = NotificationDatabase::candidates();
        QCOMPARE(list.first(), NotificationDatabase::defaultPath());
        QVERIFY(list.contains(root + u"/x/store.sqlite3"_s));
        QVERIFY(list.contains(root + u"/a/b.db"_s));
        QVERIFY(!list.contains(root + u"/x/y/z/deep.sqlite3"_s));
        QVERIFY(!list.contains(root + u"/notes.txt"_s));
    }

    void failurePrecedence_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("monitor");
        QTest::addColumn<bool>("badSchema");
        QTest::addColumn<int>("failure");
        QTest::newRow("refused") << EPERM << true << false << int(Failure::Permission);
        QTest::newRow("denied") << EACCES << true << false << int(Failure::Permission);
        QTest::newRow("no monitor") << ENOENT << false << false << int(Failure::Permission);
        QTest::newRow("schema") << 0 << true << true << int(Failure::Schema);
        QTest::newRow("missing") << ENOENT << true << false << int(Failure::NotFound);
    }
    void failurePrecedence()
    {
        QFETCH(int, error);
        QFETCH(bool, monitor);
        QFETCH(bool, badSchema);
        QFETCH(int, failure);
        QDir().mkpath(NotificationDatabase::container());
        if (badSchema) {
            sqlite3 *db = nullptr;
            QDir().mkpath(QFileInfo(NotificationDatabase::defaultPath()).absolutePath());
            sqlite3_open(QFile::encodeName(NotificationDatabase::defaultPath()).constData(), &db);
            sqlite3_exec(db, "CREATE TABLE record (x INT); CREATE TABLE app (app_id INT);", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        m_db->setMonitorAccepted(monitor);
        const ErrnoFileProbe probe(error);
        const auto located = m_db->locate(probe);
        m_db->setMonitorAccepted(true);
        QVERIFY(!probe.asked.isEmpty());
        QVERIFY(std::holds_alternative<Failure>(located));
        QCOMPARE(int(std::get<Failure>(located)), failure);
    }

    void diagnosticsReport()
    {
        {
            StoreBuilder b(NotificationDatabase::defaultPath());
            b.add(1, 1, plistOf({{"titl", "Lina"}, {"body", "Salut"}}));
        }
        const QString report = m_db->diagnostics(u"com.tinyspeck.slackmacgap"_s);
        QCOMPARE(report,
                 u"acces_disque=true errno_base=0 conteneur=[\"db2\"] candidats=[\"…/db2/db\"] "
                 "base=…/db2/db id=rec_id app=identifier date=delivered_date tables=[\"app\", \"record\"] "
                 "notifs_total=[\"1\"] apps_slack=[\"com.tinyspeck.slackmacgap:1\"] apps_total=[\"2\"] "
                 "format_recent=1/1 champs_req=[\"body\", \"titl\"] "
                 "colonnes_record=[\"rec_id\", \"app_id\", \"data\", \"delivered_date\"] "
                 "colonnes_delivered=[] colonnes_requests=[] notifs_slack=[\"1\"] "
                 "lus=1/1 cles=[\"req\", \"req.body\", \"req.titl\"]"_s);
        m_db->setMonitorAccepted(false);
        const QString refused
            = m_db->diagnostics(u"com.tinyspeck.slackmacgap"_s, ErrnoFileProbe(EPERM));
        m_db->setMonitorAccepted(true);
        QVERIFY2(refused.startsWith(u"acces_disque=false errno_base=1 "_s), qPrintable(refused));
        QVERIFY2(refused.endsWith(u" base=permission"_s), qPrintable(refused));
    }

    // A client sends Notify as Slack on the private bus: the recorder files
    // it and the reader finds it.
    void recorderFilesSlackNotifications()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        m_db->setMonitorAccepted(false);
        NotificationRecorder recorder(m_db);
        recorder.setRecording(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_db->hasFullDiskAccess(), 10000);
        const auto send = [&](const QString &app, const QString &summary, const QString &body) {
            QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
                                                               u"/org/freedesktop/Notifications"_s,
                                                               u"org.freedesktop.Notifications"_s, u"Notify"_s);
            call << app << 0u << QString() << summary << body << QStringList() << QVariantMap() << -1;
            bus.send(call); // nobody serves the name: the call is still seen
        };
        send(u"Firefox"_s, u"Autre"_s, u"rien"_s);
        send(u"Slack"_s, u"Lina Garnier"_s, u"Je t'ai envoyé la maquette"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                const auto r = m_db->fetch(u"com.tinyspeck.slackmacgap"_s, 0, 12);
                return std::holds_alternative<QList<SlackNotification>>(r)
                       && std::get<QList<SlackNotification>>(r).size() == 1;
            }(),
            10000);
        const auto list = std::get<QList<SlackNotification>>(m_db->fetch(u"com.tinyspeck.slackmacgap"_s, 0, 12));
        QCOMPARE(list.first().title, u"Lina Garnier"_s);
        QCOMPARE(list.first().body, u"Je t'ai envoyé la maquette"_s);
    }
};

class TestSlackPagePresenter : public QObject
{
    Q_OBJECT

private slots:
    void statusAndPill_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QVariant>("badge");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("pill");
        QTest::newRow("not installed") << false << true << QVariant(u"3"_s) << u"Non installé"_s << u"3 non lus"_s;
        QTest::newRow("closed") << true << false << QVariant() << u"Fermé"_s << QString();
        QTest::newRow("all read") << true << true << QVariant() << u"Tout est lu"_s << QString();
        QTest::newRow("bullet") << true << true << QVariant(u"•"_s) << u"Messages non lus"_s << u"Non lus"_s;
        QTest::newRow("twelve") << true << true << QVariant(u"12"_s) << u"12 mentions et messages directs"_s
                                << u"12 non lus"_s;
    }
    void statusAndPill()
    {
        QFETCH(bool, installed);
        QFETCH(bool, running);
        QFETCH(QVariant, badge);
        QFETCH(QString, status);
        QFETCH(QString, pill);
        QCOMPARE(SlackPagePresenter::status(installed, running, badge), status);
        QCOMPARE(SlackPagePresenter::pill(badge), pill);
    }

    void bodies()
    {
        QCOMPARE(SlackPagePresenter::bodyCase(false, true, int(Access::Denied), 3), 1);
        QCOMPARE(SlackPagePresenter::bodyCase(true, true, int(Access::Denied), 3), 2);
        QCOMPARE(SlackPagePresenter::bodyCase(true, false, int(Access::Denied), 3), 4);
        QCOMPARE(SlackPagePresenter::bodyCase(true, false, int(Access::Denied), 0), 5);
        QCOMPARE(SlackPagePresenter::bodyCase(true, true, int(Access::Unavailable), 3), 3);
        QCOMPARE(SlackPagePresenter::message(5, true), u"Des messages vous attendent dans Slack."_s);
        QCOMPARE(SlackPagePresenter::message(5, false), u"Aucune notification récente."_s);
    }

    void relativeTimes()
    {
        QCOMPARE(SlackPagePresenter::relative(base.addSecs(-120), base), u"il y a 2 min"_s);
        QCOMPARE(SlackPagePresenter::relative(base.addSecs(-7200), base), u"il y a 2 h"_s);
        QCOMPARE(SlackPagePresenter::relative(base.addSecs(-30), base), u"il y a 30 s"_s);
        QCOMPARE(SlackPagePresenter::relative(base.addSecs(-3 * 86400), base), u"il y a 3 j"_s);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestSlackService, TestNotificationDatabase, TestSlackPagePresenter)

#include "tst_Slack.moc"
