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

    // Many events in one call, as a synchronisation brings them.
    void addEvents(const QStringList &texts)
    {
        GSList *components = nullptr;
        for (const QString &text : texts) {
            ICalComponent *component = i_cal_component_new_from_string(text.toUtf8().constData());
            QVERIFY2(component, qPrintable(text));
            components = g_slist_prepend(components, component);
        }
        components = g_slist_reverse(components);
        GError *error = nullptr;
        GSList *uids = nullptr;
        const bool created = e_cal_client_create_objects_sync(m_client, components, E_CAL_OPERATION_FLAG_NONE, &uids,
                                                              nullptr, &error);
        g_slist_free_full(components, g_object_unref);
        g_slist_free_full(uids, g_free);
        QVERIFY2(created, error ? error->message : "");
    }

    // Changes one occurrence of a series, as a calendar program does.
    void changeOccurrence(const QString &text)
    {
        ICalComponent *component = i_cal_component_new_from_string(text.toUtf8().constData());
        QVERIFY(component);
        GError *error = nullptr;
        const bool changed = e_cal_client_modify_object_sync(m_client, component, E_CAL_OBJ_MOD_THIS,
                                                             E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(component);
        QVERIFY2(changed, error ? error->message : "");
    }

    void addZone(const QByteArray &text)
    {
        ICalComponent *component = i_cal_component_new_from_string(text.constData());
        QVERIFY(component);
        ICalTimezone *zone = i_cal_timezone_new();
        QVERIFY(i_cal_timezone_set_component(zone, component));
        GError *error = nullptr;
        const bool added = e_cal_client_add_timezone_sync(m_client, zone, nullptr, &error);
        g_object_unref(zone);
        g_object_unref(component);
        QVERIFY2(added, error ? error->message : "");
    }

    // One occurrence as both sides are compared: the event's UID, then its
    // days (all-day) or its instants in UTC.
    static QString line(const QString &uid, bool allDay, const QDateTime &start, const QDateTime &end)
    {
        if (allDay)
            return uid + u' ' + start.date().toString(Qt::ISODate) + u".."_s + end.date().toString(Qt::ISODate);
        return uid + u' ' + start.toUTC().toString(Qt::ISODate) + u".."_s + end.toUTC().toString(Qt::ISODate);
    }

    // The server library's own occurrences of the event `uid` (with the
    // occurrences its detached components change) in [from, to).
    QStringList serverInstances(const QString &uid, const QDateTime &from, const QDateTime &to)
    {
        GError *error = nullptr;
        ICalComponent *found = nullptr;
        if (!e_cal_client_get_object_sync(m_client, uid.toUtf8().constData(), nullptr, &found, nullptr, &error)) {
            qWarning() << "no event" << uid << (error ? error->message : "");
            g_clear_error(&error);
            return {};
        }
        ICalComponent *master = found;
        if (i_cal_component_isa(found) == I_CAL_VCALENDAR_COMPONENT) {
            master = nullptr;
            for (ICalComponent *inner = i_cal_component_get_first_component(found, I_CAL_VEVENT_COMPONENT); inner;
                 inner = i_cal_component_get_next_component(found, I_CAL_VEVENT_COMPONENT)) {
                if (!master && !i_cal_component_get_first_property(inner, I_CAL_RECURRENCEID_PROPERTY))
                    master = inner;
                else
                    g_object_unref(inner);
            }
        }
        struct Collected {
            QString uid;
            QStringList lines;
        } collected{uid, {}};
        if (master) {
            e_cal_client_generate_instances_for_object_sync(
                m_client, master, time_t(from.toSecsSinceEpoch()), time_t(to.toSecsSinceEpoch()), nullptr,
                [](ICalComponent *, ICalTime *start, ICalTime *end, gpointer data, GCancellable *, GError **) -> gboolean {
                    auto *into = static_cast<Collected *>(data);
                    const auto moment = [](ICalTime *time) {
                        if (i_cal_time_is_date(time))
                            return QDateTime(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time),
                                                   i_cal_time_get_day(time)),
                                             QTime(0, 0));
                        return QDateTime::fromSecsSinceEpoch(
                            qint64(i_cal_time_as_timet_with_zone(time, i_cal_time_get_timezone(time))), Qt::UTC);
                    };
                    into->lines << line(into->uid, i_cal_time_is_date(start), moment(start), moment(end));
                    return TRUE;
                },
                &collected);
        }
        if (master && master != found)
            g_object_unref(master);
        g_object_unref(found);
        return collected.lines;
    }

    // What the service shows (today and tomorrow) of the events whose UID
    // begins with `prefix`.
    QStringList shownInstances(const QString &prefix) const
    {
        QStringList lines;
        for (const CalendarEvent &event : m_service->events()) {
            const QString uid = event.id.section(u'@', 0, 0);
            if (uid.startsWith(prefix))
                lines << line(uid, event.isAllDay, event.start, event.end);
        }
        lines.sort();
        return lines;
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
        addZone(zoneText);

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

    void instancesAreTheServersOwn()
    {
        // Series as calendar programs leave them, read by the program and
        // expanded by the server's own library: the same occurrences, one
        // by one, over several days.
        QVERIFY(m_service);
        if (!m_client)
            connectClient();
        // The series are set on Paris walls, on the days of the service's
        // window (the local today and tomorrow); Paris's own date would be
        // the local yesterday for part of each day, and leave most of them
        // outside the window.
        const QDate today = QDate::currentDate();
        const auto wall = [](const QDate &date, const char *time) -> QString {
            return date.toString(u"yyyyMMdd"_s) + u'T' + QString::fromLatin1(time);
        };
        const auto vevent = [](const QString &uid, const QString &lines) -> QString {
            return u"BEGIN:VEVENT\r\nUID:"_s + uid + u"\r\nSUMMARY:"_s + uid + u"\r\n"_s + lines + u"END:VEVENT\r\n"_s;
        };
        addZone("BEGIN:VTIMEZONE\r\nTZID:Bureau de Montréal\r\n"
                "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
                "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n");
        const QDate localToday = today;
        addEvents({
            // Daily, with a day left out; one occurrence moved and one
            // cancelled below.
            vevent(u"cmp-series"_s, u"DTSTART;TZID=Europe/Paris:"_s + wall(today.addDays(-10), "090000")
                       + u"\r\nDTEND;TZID=Europe/Paris:"_s + wall(today.addDays(-10), "100000")
                       + u"\r\nRRULE:FREQ=DAILY\r\nEXDATE;TZID=Europe/Paris:"_s + wall(today.addDays(1), "090000")
                       + u"\r\n"_s),
            vevent(u"cmp-allday"_s, u"DTSTART;VALUE=DATE:"_s + localToday.addDays(-1).toString(u"yyyyMMdd"_s)
                       + u"\r\nDTEND;VALUE=DATE:"_s + localToday.addDays(2).toString(u"yyyyMMdd"_s) + u"\r\n"_s),
            vevent(u"cmp-weekend"_s, u"DTSTART;VALUE=DATE:"_s + localToday.addDays(-14).toString(u"yyyyMMdd"_s)
                       + u"\r\nDTEND;VALUE=DATE:"_s + localToday.addDays(-12).toString(u"yyyyMMdd"_s)
                       + u"\r\nRRULE:FREQ=WEEKLY\r\n"_s),
            vevent(u"cmp-ownzone"_s, u"DTSTART;TZID=Bureau de Montréal:"_s + wall(today.addDays(-5), "080000")
                       + u"\r\nDURATION:PT45M\r\nRRULE:FREQ=DAILY;COUNT=30\r\n"_s),
            vevent(u"cmp-flight"_s, u"DTSTART;TZID=Europe/Paris:"_s + wall(today.addDays(1), "100000")
                       + u"\r\nDTEND;TZID=America/New_York:"_s + wall(today.addDays(1), "123000") + u"\r\n"_s),
            vevent(u"cmp-daily2013"_s,
                   u"DTSTART;TZID=Europe/Paris:20130110T070000\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY;COUNT=6000\r\n"_s),
            vevent(u"cmp-weekdays2013"_s, u"DTSTART;TZID=Europe/Paris:20130107T083000\r\nDURATION:PT15M\r\n"
                                          u"RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;COUNT=5000\r\n"_s),
            vevent(u"cmp-finished2016"_s,
                   u"DTSTART:20160104T090000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=500\r\n"_s),
        });
        changeOccurrence(vevent(u"cmp-series"_s, u"RECURRENCE-ID;TZID=Europe/Paris:"_s + wall(today.addDays(2), "090000")
                                                     + u"\r\nDTSTART;TZID=Europe/Paris:"_s + wall(today.addDays(2), "143000")
                                                     + u"\r\nDTEND;TZID=Europe/Paris:"_s + wall(today.addDays(2), "153000")
                                                     + u"\r\n"_s));
        changeOccurrence(vevent(u"cmp-series"_s, u"RECURRENCE-ID;TZID=Europe/Paris:"_s + wall(today.addDays(3), "090000")
                                                     + u"\r\nDTSTART;TZID=Europe/Paris:"_s + wall(today.addDays(3), "090000")
                                                     + u"\r\nDTEND;TZID=Europe/Paris:"_s + wall(today.addDays(3), "100000")
                                                     + u"\r\nSTATUS:CANCELLED\r\n"_s));

        // The service's window: today and tomorrow.
        const QDateTime from(QDate::currentDate(), QTime(0, 0));
        const QDateTime to = from.addDays(2);
        QStringList expected;
        for (const QString &uid : {u"cmp-series"_s, u"cmp-allday"_s, u"cmp-weekend"_s, u"cmp-ownzone"_s,
                                   u"cmp-flight"_s, u"cmp-daily2013"_s, u"cmp-weekdays2013"_s, u"cmp-finished2016"_s})
            expected += serverInstances(uid, from, to);
        expected.sort();
        expected.removeDuplicates();
        qInfo().noquote() << "the server's own occurrences:\n" << expected.join(u'\n');
        // Six from the series set around today, whatever the day; the series
        // begun in 2013 add theirs while they last, the weekday one only on
        // weekdays (none on a Saturday and a Sunday).
        QVERIFY(expected.size() >= 6);
        // The service sees the changes through the store's live view.
        QTRY_COMPARE_WITH_TIMEOUT(shownInstances(u"cmp-"_s), expected, 60000);
    }

    void yearsOfHistoryLeaveTodayShown()
    {
        // Ten years of a synchronised calendar: 300 weekly series of 500
        // that ended long ago, 40 daily series of 6,000 begun in 2013;
        // today's meetings among them all show.
        QVERIFY(m_service);
        if (!m_client)
            connectClient();
        QStringList texts;
        for (int i = 0; i < 300; ++i) {
            const QDateTime start(QDate(2016, 1, 4).addDays(i % 7), QTime(8 + i % 9, 0), Qt::UTC);
            texts << vevent(u"old-%1"_s.arg(i), u"Ancien %1"_s.arg(i), start, start.addSecs(3600),
                            u"RRULE:FREQ=WEEKLY;COUNT=500\r\n"_s);
        }
        for (int i = 0; i < 40; ++i) {
            const QDateTime start(QDate(2013, 1, 10 + i % 20), QTime(i % 12, 30), Qt::UTC);
            texts << vevent(u"running-%1"_s.arg(i), u"Quotidien %1"_s.arg(i), start, start.addSecs(900),
                            u"RRULE:FREQ=DAILY;COUNT=6000\r\n"_s);
        }
        // (An event every second is left to the folder's test: the server
        // itself then takes longer than a call may wait to list the day.)
        const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
        for (int i = 0; i < 10; ++i) {
            const QDateTime start = midnight.addSecs(3600 + i * 7200);
            texts << vevent(u"today-%1"_s.arg(i), u"Réunion du jour %1"_s.arg(i), start, start.addSecs(1800));
        }
        addEvents(texts);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Réunion du jour 9"_s), 60000);
        for (int i = 0; i < 10; ++i)
            QVERIFY2(find(u"Réunion du jour %1"_s.arg(i)), qPrintable(QString::number(i)));
        qsizetype running = 0;
        for (const CalendarEvent &event : m_service->events()) {
            QVERIFY(!event.title.startsWith(u"Ancien"_s));
            running += event.title.startsWith(u"Quotidien "_s); // not the daily event of the first test
        }
        // Each running series once today and once tomorrow.
        QCOMPARE(running, qsizetype(80));
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestCalendarEds)

#include "tst_CalendarEds.moc"
