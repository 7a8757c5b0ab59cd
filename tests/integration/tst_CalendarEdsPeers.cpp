#include "fakes/BusRoundTrip.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/calendar/FakeEdsServer.h"
#include "platform/DBusCall.h"
#include "services/calendar/EdsCalendarStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using Misbehaviour = FakeEdsServer::Misbehaviour;

Q_DECLARE_METATYPE(FakeEdsServer::Misbehaviour)

namespace {

// Long enough for a call the peer never answers (the store waits 10 s, or
// 3 s where a test says) and a reopening after it, on a busy machine.
constexpr int patience = 45000;

QString icalTime(const QDateTime &moment)
{
    return moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
}

QString vevent(const QString &uid, const QString &summary, const QDateTime &start)
{
    return u"BEGIN:VEVENT\r\nUID:"_s + uid + u"\r\nSUMMARY:"_s + summary + u"\r\nDTSTART:"_s + icalTime(start)
        + u"\r\nDTEND:"_s + icalTime(start.addSecs(1800)) + u"\r\nDTSTAMP:20261218T015946Z\r\nEND:VEVENT\r\n"_s;
}

// A zone of the server's own, which the system has not.
const QString ownZone = u"Orvo/Ailleurs"_s;
const QString ownZoneText = u"BEGIN:VTIMEZONE\r\nTZID:Orvo/Ailleurs\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                            "TZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"_s;

// An event at `start` (UTC) written in that zone, as the server gives it back
// (the zone named, not included).
QString zonedVevent(const QString &uid, const QString &summary, const QDateTime &start)
{
    const auto there = [](const QDateTime &moment) {
        return moment.toUTC().addSecs(5 * 3600 + 1800).toString(u"yyyyMMdd'T'HHmmss"_s);
    };
    return u"BEGIN:VEVENT\r\nUID:"_s + uid + u"\r\nSUMMARY:"_s + summary + u"\r\nDTSTART;TZID="_s + ownZone + u":"_s
        + there(start) + u"\r\nDTEND;TZID="_s + ownZone + u":"_s + there(start.addSecs(3600))
        + u"\r\nDTSTAMP:20261218T020254Z\r\nEND:VEVENT\r\n"_s;
}

QStringList titles(const QList<CalendarEvent> &events)
{
    QStringList titles;
    for (const CalendarEvent &event : events)
        titles.append(event.title);
    titles.sort();
    return titles;
}

} // namespace

// The calendar server's client against a fake server that misbehaves: the
// registry or the factory late, stalled, leaving, answering other types,
// giving broken events and zones of its own, sending odd view signals.
class TestCalendarEdsPeers : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeEdsServer> m_server;
    std::unique_ptr<EdsCalendarStore> m_store;
    std::unique_ptr<ManualClock> m_clock;
    QDateTime m_from;
    QDateTime m_to;
    QDateTime m_start;
    const QStringList m_both{u"Dîner"_s, u"Réunion"_s};

    bool waitFor(const std::function<bool()> &condition, int timeout = patience)
    {
        return QTest::qWaitFor(
            [&] {
                if (m_clock)
                    m_clock->runPosted();
                return condition();
            },
            timeout);
    }

    // One fetch of both calendars, over the same window each time; nothing
    // when no answer came.
    std::optional<QList<CalendarEvent>> fetch()
    {
        auto answer = std::make_shared<std::optional<QList<CalendarEvent>>>();
        m_store->fetchOccurrences(m_from, m_to, {u"home"_s, u"work"_s, u"odd"_s},
                                  [answer](const QList<CalendarEvent> &events) { *answer = events; });
        waitFor([&] { return answer->has_value(); });
        return *answer;
    }

    // Fetches until the titles are `expected`.
    bool fetchesTitles(const QStringList &expected)
    {
        QStringList last;
        const bool got = waitFor([&] {
            const std::optional<QList<CalendarEvent>> events = fetch();
            last = events ? titles(*events) : QStringList{u"(no answer)"_s};
            return last == expected;
        });
        if (!got)
            qWarning() << "last fetch gave" << last;
        return got;
    }

    QStringList calendarTitles() const
    {
        QStringList titles;
        for (const CalendarInfo &info : m_store->calendars())
            titles.append(info.title);
        return titles;
    }

    void startStore(int callTimeoutMs = DBusCall::timeoutMs)
    {
        m_store = std::make_unique<EdsCalendarStore>();
        m_store->setCallTimeout(callTimeoutMs);
        m_store->open();
    }

    void startAll(int callTimeoutMs = DBusCall::timeoutMs)
    {
        m_server->startRegistry();
        m_server->startFactory();
        startStore(callTimeoutMs);
    }

private slots:
    void init()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        m_start = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC).addSecs(3600);
        m_from = now.addDays(-1);
        m_to = now.addDays(2);
        m_server = std::make_unique<FakeEdsServer>();
        // Two calendars of one account, and a source the registry publishes
        // with Data of another type.
        m_server->setSources({{u"account"_s, FakeEdsServer::accountData(u"Compte"_s)},
                              {u"work"_s, FakeEdsServer::calendarData(u"Travail"_s, u"#0a84ff"_s, u"account"_s)},
                              {u"home"_s, FakeEdsServer::calendarData(u"Maison"_s, u"#30d158"_s, u"account"_s)},
                              {u"odd"_s, 42}});
        m_server->setEvents(u"home"_s, {vevent(u"dinner"_s, u"Dîner"_s, m_start)});
        m_server->setEvents(u"work"_s, {vevent(u"meeting"_s, u"Réunion"_s, m_start.addSecs(3600))});
    }

    void cleanup()
    {
        m_store.reset();
        m_server.reset();
        m_clock.reset();
        // The servers are gone from the bus, and their going has been told,
        // before the next test's store listens.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeEdsServer::registryName).value()
                && !QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeEdsServer::factoryName).value(),
            patience);
        QVERIFY(busDaemonRoundTrip());
    }

    void fakeAnswersLikeTheRecording()
    {
        // The calls of the recorded client, each with the header line the
        // real server's answer gave (type, error name and text, signature);
        // the factory's process id in paths is left out.
        QFile file(QStringLiteral(ORVO_TEST_DATA "/../../fakes/calendar/recorded-eds.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<QString, QString> recorded;
        static const QRegularExpression pid(u"/\\d+/\\d+"_s);
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u"== "_s) && line.contains(u": "_s))
                recorded.insert(line.mid(3).section(u": "_s, 0, 0), line.section(u": "_s, 1).replace(pid, u"/N/N"_s));
        }
        QVERIFY(recorded.size() > 20);

        m_server->setSources({{u"system-calendar"_s, FakeEdsServer::calendarData(u"Personnel"_s)}});
        m_server->setZone(u"system-calendar"_s, ownZone, ownZoneText);
        m_server->startFactory();
        const QString factory = FakeEdsServer::factoryName;
        const QString factoryPath = u"/org/gnome/evolution/dataserver/CalendarFactory"_s;
        const QString factoryInterface = u"org.gnome.evolution.dataserver.CalendarFactory"_s;
        const QString calendarInterface = u"org.gnome.evolution.dataserver.Calendar"_s;
        const QString viewInterface = u"org.gnome.evolution.dataserver.CalendarView"_s;
        QDBusMessage last;
        const auto call = [&](const QString &label, const QString &path, const QString &interface,
                              const QString &method, const QVariantList &arguments = {}, bool autoStart = true) {
            QDBusMessage message = QDBusMessage::createMethodCall(factory, path, interface, method);
            message.setArguments(arguments);
            message.setAutoStartService(autoStart);
            QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message, 5000));
            QVERIFY(waitFor([&] { return watcher.isFinished(); }));
            last = watcher.reply();
            QString header = u"type=%1"_s.arg(int(last.type()));
            if (last.type() == QDBusMessage::ErrorMessage)
                header += u" error="_s + last.errorName() + u" msg="_s + last.errorMessage();
            header += u" sig="_s + last.signature();
            QCOMPARE(header.replace(pid, u"/N/N"_s), recorded.value(label));
        };
        const QString range = u"(occur-in-time-range? (make-time \"20261217T000000Z\") (make-time \"20261220T000000Z\"))"_s;
        call(u"OpenCalendar unknown"_s, factoryPath, factoryInterface, u"OpenCalendar"_s, {u"no-such-uid"_s});
        call(u"OpenCalendar wrong arg type"_s, factoryPath, factoryInterface, u"OpenCalendar"_s, {42u});
        call(u"OpenCalendar"_s, factoryPath, factoryInterface, u"OpenCalendar"_s, {u"system-calendar"_s});
        QCOMPARE(last.arguments().value(1).toString(), factory);
        const QString calendar = last.arguments().value(0).toString();
        call(u"Open"_s, calendar, calendarInterface, u"Open"_s);
        call(u"GetObjectList"_s, calendar, calendarInterface, u"GetObjectList"_s, {range});
        call(u"GetObjectList wrong arg"_s, calendar, calendarInterface, u"GetObjectList"_s, {5});
        call(u"GetTimezone custom"_s, calendar, calendarInterface, u"GetTimezone"_s, {ownZone});
        call(u"GetTimezone unknown"_s, calendar, calendarInterface, u"GetTimezone"_s, {u"Nowhere/Else"_s});
        call(u"Nope on calendar"_s, calendar, calendarInterface, u"Nope"_s);
        call(u"GetView"_s, calendar, calendarInterface, u"GetView"_s, {range});
        const QString view = last.arguments().value(0).value<QDBusObjectPath>().path();
        QVERIFY(view.startsWith(u"/org/gnome/evolution/dataserver/CalendarView/"_s));
        call(u"SetFlags"_s, view, viewInterface, u"SetFlags"_s, {0u});
        call(u"Start"_s, view, viewInterface, u"Start"_s);
        call(u"Stop"_s, view, viewInterface, u"Stop"_s);
        call(u"Dispose"_s, view, viewInterface, u"Dispose"_s);
        call(u"Start after Dispose"_s, view, viewInterface, u"Start"_s);
        call(u"Close"_s, calendar, calendarInterface, u"Close"_s);
        call(u"GetObjectList after Close"_s, calendar, calendarInterface, u"GetObjectList"_s, {u"#t"_s});
        m_server->stopFactory();
        call(u"GetObjectList factory gone (autostart off)"_s, calendar, calendarInterface, u"GetObjectList"_s,
             {u"#t"_s}, false);
    }

    void serversStartAfterTheStore_data()
    {
        QTest::addColumn<bool>("registryLate");
        QTest::addColumn<bool>("factoryLate");
        QTest::newRow("registry") << true << false;
        QTest::newRow("factory") << false << true;
        QTest::newRow("both") << true << true;
    }

    void serversStartAfterTheStore()
    {
        QFETCH(bool, registryLate);
        QFETCH(bool, factoryLate);
        if (!registryLate)
            m_server->startRegistry();
        if (!factoryLate)
            m_server->startFactory();
        startStore();
        if (registryLate) {
            // The registry's absence, told by the bus, has been heard.
            QVERIFY(busDaemonRoundTrip());
            QVERIFY(m_store->status() != CalendarStore::Status::Reachable);
            QVERIFY(m_store->calendars().isEmpty());
            const std::optional<QList<CalendarEvent>> none = fetch();
            QVERIFY(none && none->isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_store->status(), CalendarStore::Status::Reachable, patience);
        }

        // No call from outside: the store sees them come.
        QSignalSpy changed(m_store.get(), &CalendarStore::changed);
        m_server->startRegistry();
        m_server->startFactory();
        QTRY_COMPARE_WITH_TIMEOUT(m_store->status(), CalendarStore::Status::Reachable, patience);
        QTRY_COMPARE_WITH_TIMEOUT(calendarTitles(), (QStringList{u"Maison"_s, u"Travail"_s}), patience);
        QVERIFY(fetchesTitles(m_both));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), patience);
        QCOMPARE(m_server->callCount(u"OpenCalendar"_s, u"odd"_s), 0);
    }

    void factoryLongAfterTheStore()
    {
        // On virtual time: the store's tries to open the calendars all come
        // and go while no factory is there.
        m_clock = std::make_unique<ManualClock>();
        m_clock->install();
        m_server->startRegistry();
        startStore();
        QVERIFY(waitFor([&] { return m_store->status() == CalendarStore::Status::Reachable; }));
        for (int minute = 0; minute < 10; ++minute) {
            // Each try's error, from the bus itself, has been handled.
            QVERIFY(busDaemonRoundTrip());
            m_clock->advance(std::chrono::minutes(1));
        }

        m_server->startFactory();
        QVERIFY(fetchesTitles(m_both));
    }

    void stalledCallCostsOnlyItsCalendar_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("OpenCalendar") << u"OpenCalendar"_s;
        QTest::newRow("Open") << u"Open"_s;
        QTest::newRow("GetObjectList") << u"GetObjectList"_s;
        QTest::newRow("GetTimezone") << u"GetTimezone"_s;
    }

    void stalledCallCostsOnlyItsCalendar()
    {
        QFETCH(QString, method);
        m_server->misbehave(method, Misbehaviour::Stall, u"work"_s);
        m_server->setZone(u"work"_s, ownZone, ownZoneText);
        m_server->setEvents(u"work"_s, {zonedVevent(u"meeting"_s, u"Réunion"_s, m_start.addSecs(3600))});
        // Stalled calls given up sooner than the 10 s of the program.
        startAll(3000);

        // Fetches until one has asked the stalled calendar (or, when it is
        // not opened, until the other one is read): the answer comes, with
        // the other calendar's events.
        std::optional<QList<CalendarEvent>> events;
        QVERIFY(waitFor([&] {
            events = fetch();
            return events && !events->isEmpty() && m_server->callCount(method, u"work"_s) > 0;
        }));
        QCOMPARE(titles(*events), QStringList{u"Dîner"_s});

        // Answered again, the calendar is read.
        m_server->behave();
        QVERIFY(fetchesTitles(m_both));
    }

    void factoryLeaves_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("between calls") << QString();
        QTest::newRow("mid GetObjectList") << u"GetObjectList"_s;
        QTest::newRow("mid GetTimezone") << u"GetTimezone"_s;
    }

    void factoryLeaves()
    {
        QFETCH(QString, during);
        startAll();
        QVERIFY(fetchesTitles(m_both));

        QSignalSpy changed(m_store.get(), &CalendarStore::changed);
        if (during.isEmpty()) {
            m_server->stopFactory();
        } else {
            m_server->misbehave(during, Misbehaviour::Leave);
            // A zone to ask for makes the reading call GetTimezone.
            m_server->setEvents(u"home"_s, {zonedVevent(u"late"_s, u"Plus tard"_s, m_start)});
            // The fetch on the way when it leaves gives what was read before.
            const std::optional<QList<CalendarEvent>> events = fetch();
            QVERIFY(events);
            QCOMPARE(titles(*events), m_both);
            QVERIFY(!m_server->factoryRunning());
        }
        // Each calendar keeps its events while the factory is away.
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), patience);
        QCOMPARE(m_store->status(), CalendarStore::Status::Reachable);
        const std::optional<QList<CalendarEvent>> kept = fetch();
        QVERIFY(kept);
        QCOMPARE(titles(*kept), m_both);

        // Back, it is asked for the calendars again, and they are read.
        m_server->behave();
        m_server->setEvents(u"home"_s, {vevent(u"dinner"_s, u"Dîner"_s, m_start),
                                        vevent(u"breakfast"_s, u"Petit-déjeuner"_s, m_start.addSecs(-1800))});
        const int opened = m_server->callCount(u"OpenCalendar"_s);
        m_server->startFactory();
        QVERIFY(fetchesTitles({u"Dîner"_s, u"Petit-déjeuner"_s, u"Réunion"_s}));
        QVERIFY(m_server->callCount(u"OpenCalendar"_s) >= opened + 2);
    }

    void answersOfOtherTypesAreIgnored_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QStringList>("calendars");
        QTest::addColumn<QStringList>("read");
        const QStringList both{u"Maison"_s, u"Travail"_s};
        QTest::newRow("GetManagedObjects") << u"GetManagedObjects"_s << QString() << QStringList() << QStringList();
        QTest::newRow("OpenCalendar") << u"OpenCalendar"_s << u"work"_s << both << QStringList{u"Dîner"_s};
        QTest::newRow("GetObjectList") << u"GetObjectList"_s << u"work"_s << both << QStringList{u"Dîner"_s};
        QTest::newRow("GetView") << u"GetView"_s << QString() << both << m_both;
    }

    void answersOfOtherTypesAreIgnored()
    {
        QFETCH(QString, method);
        QFETCH(QString, uid);
        QFETCH(QStringList, calendars);
        QFETCH(QStringList, read);
        m_server->misbehave(method, Misbehaviour::WrongTypes, uid);
        startAll();
        QTRY_COMPARE_WITH_TIMEOUT(calendarTitles(), calendars, patience);
        if (calendars.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(m_store->status(), CalendarStore::Status::Unreachable, patience);
        QVERIFY(fetchesTitles(read));
        // On a busy machine the first answers may come before the misbehaving
        // call was even made (the calendar still opening): ask until it has
        // been made; once answered, still only `read`.
        QVERIFY(waitFor([&] {
            if (m_server->callCount(method, uid) > 0)
                return true;
            fetch();
            return m_server->callCount(method, uid) > 0;
        }));
        QVERIFY(fetchesTitles(read));
        if (method == u"GetView")
            QTRY_VERIFY_WITH_TIMEOUT(m_server->callCount(u"GetView"_s) >= 2, patience);

        // The server mended, all is read.
        m_server->behave();
        m_store->retry();
        QVERIFY(fetchesTitles(m_both));
    }

    void brokenEventsLeaveTheOthers_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("no end") << u"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Cassé\r\nDTSTART:20261218T100000Z\r\n"_s;
        QTest::newRow("bad start") << u"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Cassé\r\nDTSTART:demain\r\nEND:VEVENT\r\n"_s;
        QTest::newRow("not iCalendar") << u"{\"summary\": \"Cassé\"}"_s;
        QTest::newRow("closes the calendar")
            << u"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Cassé\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"_s;
        QTest::newRow("other end") << u"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Cassé\r\nEND:VTODO\r\n"_s;
        QTest::newRow("alarm not closed")
            << u"BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Cassé\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VEVENT\r\n"_s;
        QTest::newRow("two in one") << (vevent(u"c"_s, u"Cassé"_s, QDateTime::currentDateTimeUtc()) + u"BEGIN:VEVENT\r\n"_s);
    }

    void brokenEventsLeaveTheOthers()
    {
        QFETCH(QString, broken);
        // The good ones with an alarm, and a folded line that looks like a
        // component's.
        QString lunch = vevent(u"lunch"_s, u"Déjeuner"_s, m_start.addSecs(-7200));
        lunch.replace(u"END:VEVENT"_s, u"DESCRIPTION:Apporter\r\n END:VEVENT\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                       "TRIGGER:-PT10M\r\nDESCRIPTION:Déjeuner\r\nEND:VALARM\r\nEND:VEVENT"_s);
        m_server->setEvents(u"home"_s, {vevent(u"dinner"_s, u"Dîner"_s, m_start), broken, lunch});
        startAll();
        QVERIFY(fetchesTitles({u"Déjeuner"_s, u"Dîner"_s, u"Réunion"_s}));
    }

    void zoneOnlyTheServerKnows()
    {
        m_server->setZone(u"home"_s, ownZone, ownZoneText);
        m_server->setEvents(u"home"_s, {zonedVevent(u"t3"_s, u"Ailleurs"_s, m_start)});
        startAll();
        QVERIFY(fetchesTitles({u"Ailleurs"_s, u"Réunion"_s}));
        const std::optional<QList<CalendarEvent>> events = fetch();
        QVERIFY(events);
        const auto event = std::find_if(events->cbegin(), events->cend(),
                                        [](const CalendarEvent &event) { return event.title == u"Ailleurs"; });
        QVERIFY(event != events->cend());
        QCOMPARE(event->start.toUTC(), m_start);
        QCOMPARE(event->end.toUTC(), m_start.addSecs(3600));
        // Asked once, kept for the later readings.
        QCOMPARE(m_server->callCount(u"GetTimezone"_s, u"home"_s), 1);
        QCOMPARE(m_server->callCount(u"GetTimezone"_s, u"work"_s), 0);
    }

    void brokenZoneLeavesTheEvents()
    {
        // A zone that never ends and closes the calendar: the events beside
        // it are read all the same.
        m_server->setZone(u"home"_s, ownZone, u"BEGIN:VTIMEZONE\r\nTZID:Orvo/Ailleurs\r\nEND:VCALENDAR\r\n"_s);
        m_server->setEvents(u"home"_s, {zonedVevent(u"t4"_s, u"Ailleurs"_s, m_start),
                                       vevent(u"dinner"_s, u"Dîner"_s, m_start)});
        startAll();
        QVERIFY(fetchesTitles({u"Ailleurs"_s, u"Dîner"_s, u"Réunion"_s}));
    }

    void viewSignals_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<bool>("fromFactory");
        QTest::addColumn<bool>("announced");
        const QVariantList objects{QStringList{vevent(u"new"_s, u"Nouveau"_s, QDateTime::currentDateTimeUtc())}};
        QTest::newRow("ObjectsAdded") << u"ObjectsAdded"_s << objects << true << true;
        QTest::newRow("ObjectsModified") << u"ObjectsModified"_s << objects << true << true;
        QTest::newRow("ObjectsRemoved") << u"ObjectsRemoved"_s << QVariantList{QStringList{u"dinner"_s}} << true
                                        << true;
        QTest::newRow("Complete") << u"Complete"_s << QVariantList{QString(), QString()} << true << false;
        QTest::newRow("ObjectsAdded of numbers") << u"ObjectsAdded"_s << QVariantList{42, 7u} << true << true;
        QTest::newRow("ObjectsAdded without arguments") << u"ObjectsAdded"_s << QVariantList() << true << true;
        QTest::newRow("another sender") << u"ObjectsAdded"_s << objects << false << false;
    }

    void viewSignals()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(bool, fromFactory);
        QFETCH(bool, announced);
        // On virtual time: the store's announcements come when the test says.
        m_clock = std::make_unique<ManualClock>();
        m_clock->install();
        startAll();
        QVERIFY(fetchesTitles(m_both));
        QVERIFY(waitFor([&] { return m_server->viewStarted(u"home"_s) && m_server->viewStarted(u"work"_s); }));
        QVERIFY(busRoundTrip(m_server->factoryBus()));
        QSignalSpy changed(m_store.get(), &CalendarStore::changed);
        m_clock->advance(std::chrono::seconds(1));
        changed.clear();

        QDBusConnection intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"intruder"_s);
        if (fromFactory) {
            m_server->emitViewSignal(u"home"_s, member, arguments);
            QVERIFY(busRoundTrip(m_server->factoryBus()));
        } else {
            QDBusMessage signal = QDBusMessage::createSignal(m_server->viewPath(u"home"_s),
                                                             u"org.gnome.evolution.dataserver.CalendarView"_s, member);
            signal.setArguments(arguments);
            QVERIFY(intruder.send(signal));
            QVERIFY(busRoundTrip(intruder));
        }
        m_clock->advance(std::chrono::seconds(1));
        QCOMPARE(changed.count(), announced ? 1 : 0);
        QDBusConnection::disconnectFromBus(u"intruder"_s);

        // And the store reads on.
        QVERIFY(fetchesTitles(m_both));
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestCalendarEdsPeers)

#include "tst_CalendarEdsPeers.moc"
