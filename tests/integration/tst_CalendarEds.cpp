#include "CalendarTestHome.h"
#include "fakes/TestMain.h"
#include "services/calendar/CalendarService.h"
#include "services/calendar/EdsCalendarStore.h"
#include "services/calendar/IcsFolderStore.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"
#include "shared/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDir>
#include <QSignalSpy>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <csignal>

#undef signals
#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libecal/libecal.h>
#define signals Q_SIGNALS

using namespace Qt::StringLiterals;

namespace {

const QString libexec = u"/usr/libexec/"_s;
const QString registryName = u"org.gnome.evolution.dataserver.Sources5"_s;
const QString factoryName = u"org.gnome.evolution.dataserver.Calendar8"_s;

QString icalTime(const QDateTime &moment)
{
    return moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
}

} // namespace

// A local calendar made through the server's library; the service must see
// its events, their changes and its colour.
class TestCalendarEds : public QObject
{
    Q_OBJECT

    CalendarTestHome m_home;
    QList<QProcess *> m_servers;
    ESourceRegistry *m_registry = nullptr;
    ESource *m_source = nullptr;
    ECalClient *m_client = nullptr;
    std::unique_ptr<CalendarService> m_service;

    bool startServer(const QString &program, const QString &busName)
    {
        auto *process = new QProcess(this);
        process->setProgram(libexec + program);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        m_servers.append(process);
        if (!process->waitForStarted(10000))
            return false;
        return QTest::qWaitFor(
            [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(busName).value(); }, 30000);
    }

    // The calendar factory is another process with a registry of its own,
    // which hears of a new source (or, restarted, of every source) a moment
    // later: until it has, connecting fails with "No such source". Try until
    // it knows.
    void connectClient()
    {
        EClient *client = nullptr;
        QString failure;
        const bool connected = QTest::qWaitFor(
            [&] {
                GError *error = nullptr;
                client = e_cal_client_connect_sync(m_source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr,
                                                   &error);
                if (!client)
                    failure = QString::fromUtf8(error ? error->message : "");
                g_clear_error(&error);
                return client != nullptr;
            },
            30000);
        QVERIFY2(connected, qPrintable(failure));
        m_client = E_CAL_CLIENT(client);
    }

    void addEvent(const QString &text)
    {
        ICalComponent *component = i_cal_component_new_from_string(text.toUtf8().constData());
        QVERIFY(component);
        GError *error = nullptr;
        gchar *uid = nullptr;
        const bool created = e_cal_client_create_object_sync(m_client, component, E_CAL_OPERATION_FLAG_NONE, &uid,
                                                             nullptr, &error);
        g_object_unref(component);
        g_free(uid);
        QVERIFY2(created, error ? error->message : "");
    }

    static QString vevent(const QString &uid, const QString &summary, const QDateTime &start, const QDateTime &end,
                          const QString &extra = {})
    {
        return u"BEGIN:VEVENT\r\nUID:"_s + uid + u"\r\nSUMMARY:"_s + summary + u"\r\nDTSTART:"_s + icalTime(start)
            + u"\r\nDTEND:"_s + icalTime(end) + u"\r\n"_s + extra + u"END:VEVENT\r\n"_s;
    }

    const CalendarEvent *find(const QString &title) const
    {
        for (const CalendarEvent &event : m_service->events()) {
            if (event.title == title)
                return &event;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(libexec + u"evolution-source-registry"_s))
            QSKIP("the calendar server (evolution-data-server) is not installed");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // The server keeps its sources and calendars under the home we give.
        m_home.enter();
        // What the bus starts on demand (the factory, once the program asks
        // for it again) lives in the same home, as in a desktop session.
        QDBusMessage update = QDBusMessage::createMethodCall(
            u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
            u"UpdateActivationEnvironment"_s);
        using Environment = QMap<QString, QString>;
        qDBusRegisterMetaType<Environment>();
        Environment environment;
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "GSETTINGS_BACKEND"})
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        update << QVariant::fromValue(environment);
        const QDBusMessage updated = QDBusConnection::sessionBus().call(update);
        QVERIFY2(updated.type() == QDBusMessage::ReplyMessage, qPrintable(updated.errorMessage()));
        QVERIFY(startServer(u"evolution-source-registry"_s, registryName));
        QVERIFY(startServer(u"evolution-calendar-factory"_s, factoryName));

        GError *error = nullptr;
        m_registry = e_source_registry_new_sync(nullptr, &error);
        QVERIFY2(m_registry, error ? error->message : "");

        m_source = e_source_new(nullptr, nullptr, &error);
        QVERIFY2(m_source, error ? error->message : "");
        e_source_set_parent(m_source, "local-stub");
        e_source_set_display_name(m_source, "Essai Orvo");
        auto *calendar = E_SOURCE_BACKEND(e_source_get_extension(m_source, E_SOURCE_EXTENSION_CALENDAR));
        e_source_backend_set_backend_name(calendar, "local");
        e_source_selectable_set_color(E_SOURCE_SELECTABLE(calendar), "#30d158");
        QVERIFY2(e_source_registry_commit_source_sync(m_registry, m_source, nullptr, &error),
                 error ? error->message : "");

        connectClient();
    }

    void cleanupTestCase()
    {
        m_service.reset();
        g_clear_object(&m_client);
        g_clear_object(&m_source);
        g_clear_object(&m_registry);
        for (QProcess *process : std::as_const(m_servers)) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    void serviceSeesEventsAndTheirChanges()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate today = now.date();
        // Timed events later today (or early tomorrow, near midnight), and
        // a daily one that began yesterday.
        const QDateTime start = now.addSecs(2 * 3600);
        addEvent(vevent(u"orvo-review"_s, u"Revue Orvo"_s, start, start.addSecs(1800),
                        u"DESCRIPTION:Visio : https://meet.jit.si/OrvoRevue\r\n"_s));
        const QDateTime daily(today.addDays(-1), QTime(7, 0));
        addEvent(vevent(u"orvo-daily"_s, u"Quotidien"_s, daily, daily.addSecs(900), u"RRULE:FREQ=DAILY\r\n"_s));

        m_home.settings->setShowAllDayEvents(true);

        CalendarService::Parts parts;
        parts.store = std::make_unique<EdsCalendarStore>();
        parts.settings = m_home.settings.get();
        parts.sleepBus = QDBusConnection(u"none"_s);
        m_service = std::make_unique<CalendarService>(std::move(parts));
        m_service->start();

        QTRY_COMPARE_WITH_TIMEOUT(m_service->access(), CalendarService::Access::Granted, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Revue Orvo"_s), 30000);
        const CalendarEvent review = *find(u"Revue Orvo"_s);
        QCOMPARE(review.start, start.addMSecs(-start.time().msec()));
        QCOMPARE(review.meetingURL, u"https://meet.jit.si/OrvoRevue"_s);
        QCOMPARE(review.calendarTitle, u"Essai Orvo"_s);
        QCOMPARE(review.color, QColor(48, 209, 88));
        QVERIFY(review.id.startsWith(u"orvo-review@"_s));

        // The server expands the daily event: today's and tomorrow's.
        QTRY_COMPARE_WITH_TIMEOUT(
            std::count_if(m_service->events().cbegin(), m_service->events().cend(),
                          [](const CalendarEvent &event) { return event.title == u"Quotidien"_s; }),
            qsizetype(2), 30000);

        bool listed = false;
        for (const CalendarInfo &info : m_service->calendars()) {
            if (info.title == u"Essai Orvo"_s) {
                listed = true;
                QCOMPARE(info.color, QColor(48, 209, 88));
                QVERIFY(!info.source.isEmpty());
            }
        }
        QVERIFY(listed);

        // A change made elsewhere reaches the service through the live view.
        addEvent(vevent(u"orvo-late"_s, u"Ajouté ensuite"_s, start.addSecs(3600), start.addSecs(5400)));
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Ajouté ensuite"_s), 30000);
    }

    void eventsStayWhileTheCalendarFactoryIsGone()
    {
        QVERIFY(m_service);
        const QList<CalendarEvent> before = m_service->events();
        QVERIFY(!before.isEmpty());

        // The factory and the backends it started end at once.
        QSignalSpy changed(m_service->store(), &CalendarStore::changed);
        QProcess *factory = m_servers.takeLast();
        const QString parent = QString::number(factory->processId());
        for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
            QFile stat(u"/proc/"_s + pid + u"/stat"_s);
            if (stat.open(QIODevice::ReadOnly)
                && QString::fromLatin1(stat.readAll()).section(u')', -1).split(u' ', Qt::SkipEmptyParts).value(1)
                    == parent)
                ::kill(pid.toInt(), SIGKILL);
        }
        factory->kill();
        factory->waitForFinished(5000);
        delete factory;
        g_clear_object(&m_client);

        // The store hears of it and the service reloads: nothing is lost.
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, 30000);
        QCOMPARE(m_service->events(), before);

        // Back, the factory serves the calendar again: the store connects anew
        // and reads what it holds.
        QVERIFY(startServer(u"evolution-calendar-factory"_s, factoryName));
        changed.clear();
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Revue Orvo"_s), 30000);
        QCOMPARE(m_service->events(), before);
    }

    void serverAndFolderAreReadTogether()
    {
        // The program's own stores, with a file in the folder: the server's
        // calendar and the file's, side by side.
        const QString folder = IcsFolderStore::defaultFolder();
        QVERIFY(folder.startsWith(m_home.path()));
        QVERIFY(QDir().mkpath(folder));
        const QDateTime start = QDateTime::currentDateTime().addSecs(3 * 3600);
        QFile file(folder + u"/perso.ics"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Perso\r\n"_s
                    + vevent(u"orvo-file"_s, u"Depuis le dossier"_s, start, start.addSecs(1800))
                    + u"END:VCALENDAR\r\n"_s)
                       .toUtf8());
        file.close();

        m_service.reset();
        CalendarService::Parts parts;
        parts.settings = m_home.settings.get();
        parts.sleepBus = QDBusConnection(u"none"_s);
        m_service = std::make_unique<CalendarService>(std::move(parts));
        m_service->start();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Depuis le dossier"_s), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Revue Orvo"_s), 30000);
        QCOMPARE(find(u"Depuis le dossier"_s)->calendarTitle, u"Perso"_s);
        QCOMPARE(find(u"Revue Orvo"_s)->calendarTitle, u"Essai Orvo"_s);
    }

    void floatingTimesAreLocalTimes()
    {
        // The test runs in Tokyo time (see calendar.cmake), which is not the
        // machine's zone: a floating time is read in Qt's local zone, as
        // the folder's files are, not in the zone the system files name.
        QVERIFY(m_service);
        if (!m_client)
            connectClient(); // the factory was restarted by an earlier test
        const QDateTime local = QDateTime::currentDateTime().addSecs(4 * 3600);
        const QDateTime start(local.date(), QTime(local.time().hour(), local.time().minute()));
        const QString floating = start.toString(u"yyyyMMdd'T'HHmmss"_s);
        addEvent(u"BEGIN:VEVENT\r\nUID:orvo-floating\r\nSUMMARY:Heure locale\r\nDTSTART:"_s + floating
                 + u"\r\nDTEND:"_s + start.addSecs(1800).toString(u"yyyyMMdd'T'HHmmss"_s) + u"\r\nEND:VEVENT\r\n"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Heure locale"_s), 30000);
        QCOMPARE(find(u"Heure locale"_s)->start, start);
    }

    void zoneOnlyTheServerKnows()
    {
        // A zone the calendar holds under a name of its own (as invitations
        // from other programs bring): the store asks the server for it.
        QVERIFY(m_service);
        if (!m_client)
            connectClient();
        const QByteArray zoneText = "BEGIN:VTIMEZONE\r\nTZID:Bureau de New York\r\n"
                                    "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\n"
                                    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
                                    "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                                    "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\n"
                                    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                                    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\n"
                                    "END:VTIMEZONE\r\n";
        ICalComponent *component = i_cal_component_new_from_string(zoneText.constData());
        QVERIFY(component);
        ICalTimezone *zone = i_cal_timezone_new();
        QVERIFY(i_cal_timezone_set_component(zone, component));
        GError *error = nullptr;
        const bool added = e_cal_client_add_timezone_sync(m_client, zone, nullptr, &error);
        g_object_unref(zone);
        g_object_unref(component);
        QVERIFY2(added, error ? error->message : "");

        const QTimeZone newYork("America/New_York");
        const QDateTime there = QDateTime::currentDateTime().toTimeZone(newYork).addSecs(5 * 3600);
        const QDateTime start(there.date(), QTime(there.time().hour(), 0), newYork);
        const QString wall = start.toString(u"yyyyMMdd'T'HHmmss"_s);
        addEvent(u"BEGIN:VEVENT\r\nUID:orvo-new-york\r\nSUMMARY:Appel New York\r\n"
                 u"DTSTART;TZID=Bureau de New York:"_s
                 + wall + u"\r\nDTEND;TZID=Bureau de New York:"_s + start.addSecs(3600).toString(u"yyyyMMdd'T'HHmmss"_s)
                 + u"\r\nEND:VEVENT\r\n"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Appel New York"_s), 30000);
        QCOMPARE(find(u"Appel New York"_s)->start.toUTC(), start.toUTC());
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestCalendarEds)

#include "tst_CalendarEds.moc"
