#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/calendar/FakeCalendarStore.h"
#include "fakes/calendar/RecordingCalendarDesktop.h"
#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/CalendarService.h"
#include "services/calendar/IcalOccurrences.h"
#include "services/calendar/IcsFolderStore.h"
#include "services/calendar/PreferredCalendarStore.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"
#include "shared/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The tests run in Paris time (see CMakeLists.txt): local times are Paris's.
QDateTime local(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

QDateTime utc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

QString fixture(const QString &name)
{
    return QStringLiteral(CALENDAR_FIXTURES) + u'/' + name;
}

struct IcalFree {
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using IcalPointer = std::unique_ptr<icalcomponent, IcalFree>;

IcalPointer parse(const QString &name)
{
    QFile file(fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IcalPointer(icalparser_parse_string(file.readAll().constData()));
}

const CalendarInfo testCalendar{u"cal"_s, u"Perso"_s, u"Fichiers"_s, QColor(10, 132, 255)};

QList<CalendarEvent> occurrences(const QString &name, const QDateTime &from, const QDateTime &to,
                                 const CalendarInfo &calendar = testCalendar)
{
    const IcalPointer root = parse(name);
    return IcalOccurrences::inWindow(root.get(), from, to, calendar);
}

// "title start–end" of each event, times in UTC, for readable comparisons.
QStringList summary(const QList<CalendarEvent> &events)
{
    QStringList lines;
    for (const CalendarEvent &event : events) {
        lines << event.title + u' ' + event.start.toUTC().toString(u"MM-dd HH:mm"_s) + u'/'
                     + event.end.toUTC().toString(u"MM-dd HH:mm"_s) + (event.isAllDay ? u" all-day"_s : QString());
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------
// iCalendar files: expansion and mapping.
class TestIcalOccurrences : public QObject
{
    Q_OBJECT

private slots:
    void dailyRecurrenceWithExceptions()
    {
        // Daily at 09:30 Paris; the 14th moved to 14:00, the 15th excluded,
        // the 16th cancelled.
        const auto events = occurrences(u"recurring.ics"_s, local(3, 13), local(3, 17));
        QCOMPARE(summary(events),
                 QStringList({u"Stand-up 03-13 08:30/03-13 08:45"_s, u"Stand-up déplacé 03-14 13:00/03-14 13:15"_s}));

        const CalendarEvent &first = events.at(0);
        QCOMPARE(first.id, u"standup-1@"_s + CalendarEventMapping::startText(utc(3, 13, 8, 30)));
        QCOMPARE(first.meetingURL, QUrl(u"https://meet.google.com/std-upxx-abc"_s));
        QCOMPARE(first.color, QColor(10, 132, 255));
        QCOMPARE(first.calendarTitle, u"Perso"_s);
        QVERIFY(events.at(1).meetingURL.isEmpty());
        QVERIFY(events.at(0).id != events.at(1).id);
    }

    void occurrencesOfDifferentDaysHaveDifferentIds()
    {
        const auto events = occurrences(u"recurring.ics"_s, local(3, 10), local(3, 13));
        QCOMPARE(events.size(), 3);
        QCOMPARE(QSet<QString>({events[0].id, events[1].id, events[2].id}).size(), 3);
    }

    void allDayEvents()
    {
        const auto events = occurrences(u"allday.ics"_s, local(3, 14), local(3, 16));
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].isAllDay);
        QCOMPARE(events[0].title, u"Anniversaire de Léa"_s);
        QCOMPARE(events[0].start, local(3, 14));
        QCOMPARE(events[0].end, local(3, 15));
        QCOMPARE(events[0].timeRange(), u"Toute la journée"_s);
        // A date without an end lasts the day.
        QCOMPARE(events[1].start, local(3, 15));
        QCOMPARE(events[1].end, local(3, 16));
    }

    void eventsCrossingMidnight_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QStringList>("titles");
        // The night shift runs 23:00–01:30 Paris; the concert is floating
        // (local) 22:30 for two hours.
        QTest::newRow("day after the start") << local(3, 14) << QStringList{u"Mise en production"_s, u"Concert"_s};
        QTest::newRow("window starts as it ends") << local(3, 14, 1, 30) << QStringList{u"Concert"_s};
    }

    void eventsCrossingMidnight()
    {
        QFETCH(QDateTime, from);
        QFETCH(QStringList, titles);
        const auto events = occurrences(u"midnight.ics"_s, from, local(3, 16));
        QStringList found;
        for (const CalendarEvent &event : events)
            found << event.title;
        QCOMPARE(found, titles);
        const auto concert = events.last();
        QCOMPARE(concert.start, local(3, 14, 22, 30));
        QCOMPARE(concert.end, local(3, 15, 0, 30));
    }

    void timeZoneAcrossDaylightSaving()
    {
        // 10:00 in New York (the file's own zone definition) is 15:00 UTC
        // before the change of 8 March and 14:00 after; Tokyo's zone is not in
        // the file and comes from the system's zones.
        const auto events = occurrences(u"dst.ics"_s, local(3, 7), local(3, 9));
        QCOMPARE(summary(events), QStringList({u"Point New York 03-07 15:00/03-07 16:00"_s,
                                               u"Point New York 03-08 14:00/03-08 15:00"_s,
                                               u"Appel Tokyo 03-08 00:00/03-08 00:30"_s}));
        QCOMPARE(events[0].timeRange(), u"16:00 – 17:00"_s);
        QCOMPARE(events[1].timeRange(), u"15:00 – 16:00"_s);
    }

    void missingSummaryAndIdentifier()
    {
        const auto events = occurrences(u"missing.ics"_s, local(3, 14), local(3, 16));
        QCOMPARE(events.size(), 4);

        // No UID, no SUMMARY; the URL field is an ordinary page, the notes
        // hold a Zoom link.
        const CalendarEvent &bare = events[0];
        QCOMPARE(bare.title, u"Sans titre"_s);
        QCOMPARE(bare.meetingURL, QUrl(u"https://acme.zoom.us/j/123456?pwd=abc"_s));
        static const QRegularExpression madeId(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}@[0-9]+\\.0$"_s);
        QVERIFY2(madeId.match(bare.id).hasMatch(), qPrintable(bare.id));

        // Empty SUMMARY and LOCATION count as none.
        QCOMPARE(events[1].title, u"Sans titre"_s);
        QVERIFY(events[1].location.isEmpty());
        QCOMPARE(events[1].id, u"empty-summary@"_s + CalendarEventMapping::startText(utc(3, 14, 12)));

        // Occurrences of an event without identifier differ by their start.
        QVERIFY(events[2].id != events[3].id);

        // The made identifiers are the same at every read, and differ from
        // one calendar to the other.
        const auto again = occurrences(u"missing.ics"_s, local(3, 14), local(3, 16));
        QCOMPARE(again[0].id, bare.id);
        QCOMPARE(again[2].id, events[2].id);
        const CalendarInfo other{u"other"_s, u"Autre"_s, u"Fichiers"_s, {}};
        const auto elsewhere = occurrences(u"missing.ics"_s, local(3, 14), local(3, 16), other);
        QVERIFY(elsewhere[0].id != bare.id);
        // A calendar without colour gives its events the system red.
        QCOMPARE(elsewhere[0].color, QColor(255, 69, 58));
    }

    void startText_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole second") << utc(3, 14, 9, 41) << u"1773481260.0"_s;
        QTest::newRow("half second") << utc(3, 14, 9, 41).addMSecs(500) << u"1773481260.5"_s;
        QTest::newRow("milliseconds") << utc(3, 14, 9, 41).addMSecs(125) << u"1773481260.125"_s;
        QTest::newRow("epoch") << QDateTime::fromSecsSinceEpoch(0, Qt::UTC) << u"0.0"_s;
        QTest::newRow("before 1970") << QDateTime::fromSecsSinceEpoch(-90, Qt::UTC) << u"-90.0"_s;
    }

    void startText()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, text);
        QCOMPARE(CalendarEventMapping::startText(start), text);
    }

    void damagedTextGivesNothing()
    {
        const QByteArray texts[] = {"", "BEGIN:VCALENDAR\r\n", "garbage\r\nBEGIN:VEVENT\r\nDTSTART:nonsense\r\nEND:VEVENT"};
        for (const QByteArray &text : texts) {
            IcalPointer root(icalparser_parse_string(text.constData()));
            QVERIFY(IcalOccurrences::inWindow(root.get(), local(3, 14), local(3, 16), testCalendar).isEmpty());
        }
    }
};

// ---------------------------------------------------------------------------
class TestMeetingLinks : public QObject
{
    Q_OBJECT

private slots:
    void meetingURL_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("link");
        const auto row = [](const char *name, QStringList candidates, QString link) {
            QTest::newRow(name) << candidates << link;
        };
        row("google meet", {u"https://meet.google.com/abc-defg-hij"_s}, u"https://meet.google.com/abc-defg-hij"_s);
        row("zoom company subdomain", {u"Lien : https://acme.zoom.us/j/1?pwd=x ici"_s}, u"https://acme.zoom.us/j/1?pwd=x"_s);
        row("teams work", {u"https://teams.microsoft.com/l/meetup-join/19%3ameeting"_s},
            u"https://teams.microsoft.com/l/meetup-join/19%3ameeting"_s);
        row("teams personal", {u"https://teams.live.com/meet/9312"_s}, u"https://teams.live.com/meet/9312"_s);
        row("webex", {u"https://acme.webex.com/meet/lea"_s}, u"https://acme.webex.com/meet/lea"_s);
        row("whereby", {u"https://whereby.com/orvo"_s}, u"https://whereby.com/orvo"_s);
        row("jitsi", {u"https://meet.jit.si/OrvoStandup"_s}, u"https://meet.jit.si/OrvoStandup"_s);
        row("facetime", {u"https://facetime.apple.com/join#v=1&p=abc"_s}, u"https://facetime.apple.com/join#v=1&p=abc"_s);
        row("plain http", {u"http://zoom.us/j/1"_s}, u"http://zoom.us/j/1"_s);
        row("capitals kept", {u"HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ"_s}, u"HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ"_s);
        row("ends before >", {u"<https://zoom.us/j/42>"_s}, u"https://zoom.us/j/42"_s);
        row("ends before a double quote", {u"<a href=\"https://zoom.us/j/42\">"_s}, u"https://zoom.us/j/42"_s);
        row("ends before a single quote", {u"'https://zoom.us/j/43'"_s}, u"https://zoom.us/j/43"_s);
        row("ends at a line break", {u"https://zoom.us/j/44\nsuite"_s}, u"https://zoom.us/j/44"_s);
        row("host in the query", {u"https://example.com/r?to=zoom.us/j/1"_s}, u"https://example.com/r?to=zoom.us/j/1"_s);
        row("leftmost of two", {u"https://whereby.com/a puis https://zoom.us/j/b"_s}, u"https://whereby.com/a"_s);
        row("ordinary link", {u"https://example.com/agenda"_s}, QString());
        row("no scheme", {u"meet.google.com/abc"_s}, QString());
        row("dots are dots", {u"https://zoomxus.com/j/1"_s}, QString());
        row("url field first", {u"https://zoom.us/j/1"_s, QString(), u"https://meet.google.com/x"_s},
            u"https://zoom.us/j/1"_s);
        row("ordinary url, zoom in the notes", {u"https://example.com"_s, QString(), u"https://acme.zoom.us/j/9"_s},
            u"https://acme.zoom.us/j/9"_s);
        row("location before notes", {QString(), u"https://meet.jit.si/a"_s, u"https://zoom.us/j/b"_s},
            u"https://meet.jit.si/a"_s);
        row("invalid match skipped", {u"https://zoom.us/j/%zz"_s, QString(), u"https://meet.google.com/ok"_s},
            u"https://meet.google.com/ok"_s);
        row("nothing", {QString(), QString(), QString()}, QString());
    }

    void meetingURL()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, link);
        const QUrl found = CalendarEventMapping::meetingURL(candidates);
        QCOMPARE(found.toString(QUrl::FullyEncoded), link.isEmpty() ? QString() : QUrl(link).toString(QUrl::FullyEncoded));
        if (!link.isEmpty())
            QCOMPARE(found.toString(), QUrl(link).toString());
    }
};

// ---------------------------------------------------------------------------
class TestIcsFolderStore : public QObject
{
    Q_OBJECT

    std::optional<QTemporaryDir> m_dir;

    QString copyFolder()
    {
        const QString to = m_dir->filePath(u"calendars"_s);
        QDir().mkpath(to + u"/travail"_s);
        const QString from = fixture(u"folder"_s);
        for (const QString &name : {u"equipe.ics"_s, u"travail/displayname"_s, u"travail/color"_s,
                                    u"travail/review.ics"_s, u"travail/lunch.ics"_s})
            QFile::copy(from + u'/' + name, to + u'/' + name);
        return to;
    }

    static QList<CalendarEvent> fetch(IcsFolderStore &store, const QDateTime &from, const QDateTime &to)
    {
        QStringList ids;
        for (const CalendarInfo &calendar : store.calendars())
            ids << calendar.id;
        std::optional<QList<CalendarEvent>> answer;
        store.fetchOccurrences(from, to, ids, [&](const QList<CalendarEvent> &events) { answer = events; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
            return {};
        return *answer;
    }

    static QStringList titles(const QList<CalendarEvent> &events)
    {
        QStringList list;
        for (const CalendarEvent &event : events)
            list << event.title;
        return list;
    }

private slots:
    void init() { m_dir.emplace(); }
    void cleanup() { m_dir.reset(); }

    void calendarsOfFilesAndFolders()
    {
        IcsFolderStore store(copyFolder());
        QCOMPARE(store.status(), CalendarStore::Status::Connecting);
        QSignalSpy changed(&store, &CalendarStore::changed);
        store.open();
        QTRY_VERIFY_WITH_TIMEOUT(store.status() == CalendarStore::Status::Reachable, 10000);
        QCOMPARE(changed.count(), 1);
        const QList<CalendarInfo> expected{
            {u"equipe.ics"_s, u"Équipe"_s, u"Fichiers iCalendar"_s, QColor(48, 209, 88)},
            {u"travail/"_s, u"Travail"_s, u"Fichiers iCalendar"_s, QColor(10, 132, 255)},
        };
        QCOMPARE(store.calendars(), expected);

        const auto events = fetch(store, local(3, 14), local(3, 15));
        // Calendars in the folder's order, a sub-folder's files by name.
        QCOMPARE(titles(events), QStringList({u"Stand-up déplacé"_s, u"Déjeuner"_s, u"Revue de design"_s}));
        QCOMPARE(events[2].calendarTitle, u"Travail"_s);
        QCOMPARE(events[2].location, u"Salle 4B"_s);
        QCOMPARE(events[2].color, QColor(10, 132, 255));

        // Only the calendars asked for.
        std::optional<QList<CalendarEvent>> only;
        store.fetchOccurrences(local(3, 14), local(3, 15), {u"travail/"_s},
                               [&](const QList<CalendarEvent> &found) { only = found; });
        QTRY_VERIFY_WITH_TIMEOUT(only.has_value(), 10000);
        QCOMPARE(titles(*only), QStringList({u"Déjeuner"_s, u"Revue de design"_s}));
    }

    void changesInTheFolderAreSeen()
    {
        const QString folder = copyFolder();
        IcsFolderStore store(folder);
        store.open();
        QTRY_VERIFY_WITH_TIMEOUT(store.status() == CalendarStore::Status::Reachable, 10000);
        QSignalSpy changed(&store, &CalendarStore::changed);

        // A new file in a sub-folder.
        QFile::copy(fixture(u"allday.ics"_s), folder + u"/travail/allday.ics"_s);
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(titles(fetch(store, local(3, 14), local(3, 15))).contains(u"Anniversaire de Léa"_s),
                                 10000);

        // A new calendar at the top.
        changed.clear();
        QFile::copy(fixture(u"midnight.ics"_s), folder + u"/nuit.ics"_s);
        QTRY_VERIFY_WITH_TIMEOUT(store.calendars().size() == 3, 10000);
        QCOMPARE(store.calendars().at(1).title, u"nuit"_s);
    }

    void damagedFileKeepsItsLastGoodEvents()
    {
        const QString folder = copyFolder();
        IcsFolderStore store(folder);
        store.open();
        QTRY_VERIFY_WITH_TIMEOUT(store.status() == CalendarStore::Status::Reachable, 10000);
        QVERIFY(titles(fetch(store, local(3, 14), local(3, 15))).contains(u"Revue de design"_s));

        QFile file(folder + u"/travail/review.ics"_s);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("\x01\x02 not a calendar");
        file.close();
        QVERIFY(titles(fetch(store, local(3, 14), local(3, 15))).contains(u"Revue de design"_s));

        // A damaged file never read before gives nothing, and the rest stays.
        QFile::copy(folder + u"/travail/review.ics"_s, folder + u"/travail/other.ics"_s);
        QTRY_VERIFY_WITH_TIMEOUT(store.calendars().size() == 2, 10000);
        QCOMPARE(fetch(store, local(3, 14), local(3, 15)).size(), 3);
    }

    void folderThatCannotBeMadeIsUnreachable()
    {
        QFile blocker(m_dir->filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IcsFolderStore store(m_dir->filePath(u"file/calendars"_s));
        store.open();
        QTRY_VERIFY_WITH_TIMEOUT(store.status() == CalendarStore::Status::Unreachable, 10000);
        QVERIFY(store.calendars().isEmpty());
        QCOMPARE(fetch(store, local(3, 14), local(3, 15)).size(), 0);
    }

    void defaultFolderIsUnderTheDataHome()
    {
        QVERIFY(IcsFolderStore::defaultFolder().endsWith(u"/Orvo/calendars"_s));
    }
};

// ---------------------------------------------------------------------------
// The calendar server first, the folder where it does not answer.
class TestPreferredCalendarStore : public QObject
{
    Q_OBJECT

private slots:
    void fallsBackOnlyWhenThePreferredNeverAnswered_data()
    {
        QTest::addColumn<QList<CalendarStore::Status>>("statuses");
        QTest::addColumn<bool>("fallback");
        using S = CalendarStore::Status;
        QTest::newRow("answers") << QList<S>{S::Reachable} << false;
        QTest::newRow("no server") << QList<S>{S::Unreachable} << true;
        QTest::newRow("connecting") << QList<S>{S::Connecting} << false;
        // A server that answered and then left is waited for, not replaced.
        QTest::newRow("answered, then gone") << QList<S>{S::Reachable, S::Unreachable} << false;
    }

    void fallsBackOnlyWhenThePreferredNeverAnswered()
    {
        QFETCH(QList<CalendarStore::Status>, statuses);
        QFETCH(bool, fallback);
        auto preferred = std::make_unique<FakeCalendarStore>();
        auto second = std::make_unique<FakeCalendarStore>();
        FakeCalendarStore *server = preferred.get();
        FakeCalendarStore *folder = second.get();
        server->setCalendars({{u"server"_s, u"Serveur"_s, u"Compte"_s, {}}});
        folder->setCalendars({{u"folder"_s, u"Dossier"_s, u"Fichiers"_s, {}}});
        PreferredCalendarStore store(std::move(preferred), std::move(second));
        QSignalSpy changed(&store, &CalendarStore::changed);
        store.open();
        QCOMPARE(server->opened, 1);
        for (CalendarStore::Status status : statuses)
            server->setStatus(status);
        QCOMPARE(changed.count(), statuses.size());
        QCOMPARE(store.current(), fallback ? static_cast<CalendarStore *>(folder) : server);
        QCOMPARE(folder->opened, fallback ? 1 : 0);
        QCOMPARE(store.calendars().first().id, fallback ? u"folder"_s : u"server"_s);

        // Only the store in use is heard, asked and retried.
        folder->setCalendars(folder->calendars());
        QCOMPARE(changed.count(), statuses.size() + (fallback ? 1 : 0));
        store.retry();
        QCOMPARE(folder->retried, fallback ? 1 : 0);
        QCOMPARE(server->retried, fallback ? 0 : 1);
        store.fetchOccurrences(local(3, 14), local(3, 16), {u"x"_s}, [](const QList<CalendarEvent> &) {});
        QCOMPARE(folder->fetches.size(), fallback ? 1 : 0);
    }
};

// ---------------------------------------------------------------------------
// The service on a fake store, in virtual time.
class TestCalendarService : public QObject
{
    Q_OBJECT

    std::optional<QTemporaryDir> m_root;
    std::optional<UserDefaults> m_defaults;
    std::unique_ptr<AppSettings> m_settings;
    std::optional<ManualClock> m_clock;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<CalendarService> m_service;
    FakeCalendarStore *m_store = nullptr;
    QStringList m_desktopLog;
    QList<CalendarEvent> m_posted;

    static CalendarEvent event(const QString &id, const QDateTime &start, const QDateTime &end, bool allDay = false,
                               const QUrl &link = {})
    {
        CalendarEvent made;
        made.id = id;
        made.title = u"Titre "_s + id;
        made.start = start;
        made.end = end;
        made.isAllDay = allDay;
        made.color = QColor(10, 132, 255);
        made.calendarTitle = u"Perso"_s;
        made.meetingURL = link;
        return made;
    }

    static QStringList ids(const QList<CalendarEvent> &events)
    {
        QStringList list;
        for (const CalendarEvent &event : events)
            list << event.id;
        return list;
    }

    QStringList postedIds() const { return ids(m_posted); }

    void makeService(std::optional<QDBusConnection> sleepBus = std::nullopt)
    {
        auto store = std::make_unique<FakeCalendarStore>();
        m_store = store.get();
        m_store->setCalendars({{u"perso"_s, u"Perso"_s, u"Fichiers"_s, QColor(10, 132, 255)}});
        CalendarService::Parts parts;
        parts.store = std::move(store);
        parts.desktop = std::make_unique<RecordingCalendarDesktop>(m_desktopLog);
        parts.settings = m_settings.get();
        parts.bus = m_bus.get();
        // A bus where nobody speaks for logind.
        parts.sleepBus = sleepBus ? *sleepBus : QDBusConnection::sessionBus();
        m_service = std::make_unique<CalendarService>(std::move(parts));
    }

    void setEvents(const QList<CalendarEvent> &events, const QString &calendar = u"perso"_s)
    {
        QList<FakeCalendarStore::Stored> stored;
        for (const CalendarEvent &event : events)
            stored.append({calendar, event});
        m_store->setEvents(stored);
    }

private slots:
    void init()
    {
        m_root.emplace();
        m_defaults.emplace(m_root->filePath(u"config/Orvo"_s));
        AppSettings::Environment env;
        env.homePath = m_root->filePath(u"home"_s);
        env.slackInstalled = [] { return false; };
        env.autostartDirectory = m_root->filePath(u"config/autostart"_s);
        env.program = u"orvo"_s;
        m_settings = std::make_unique<AppSettings>(*m_defaults, env);
        m_settings->setEventReminders(true);
        m_settings->setReminderMinutes(5);
        m_settings->setShowAllDayEvents(true);
        // 10:41 in Paris.
        m_clock.emplace(utc(3, 14, 9, 41));
        m_clock->install();
        m_bus = std::make_unique<EventBus>();
        m_posted.clear();
        connect(m_bus.get(), &EventBus::posted, this, [this](const IslandEvent &posted) {
            if (const auto *soon = std::get_if<IslandEvent::EventSoon>(&posted.value))
                m_posted.append(soon->event);
        });
        m_desktopLog.clear();
        makeService();
    }

    void cleanup()
    {
        m_service.reset();
        m_bus.reset();
        m_clock.reset();
        m_settings.reset();
        m_defaults.reset();
        m_root.reset();
    }

    void windowAndOrder()
    {
        m_store->setCalendars({{u"perso"_s, u"Perso"_s, u"Fichiers"_s, {}},
                               {u"hidden"_s, u"Caché"_s, u"Fichiers"_s, {}}});
        m_settings->setHiddenCalendars({u"hidden"_s});
        setEvents({
            event(u"late"_s, local(3, 14, 16), local(3, 14, 17)),
            event(u"tomorrow"_s, local(3, 15, 9), local(3, 15, 10)),
            event(u"early-a"_s, local(3, 14, 9), local(3, 14, 10)),
            event(u"allday"_s, local(3, 14), local(3, 15), true),
            event(u"early-b"_s, local(3, 14, 9), local(3, 14, 9, 30)),
            event(u"yesterday"_s, local(3, 13, 22), local(3, 14, 15)),
            event(u"after"_s, local(3, 16, 0), local(3, 16, 1)),
        });
        m_store->fetches.clear();
        m_service->start();

        QCOMPARE(m_store->opened, 1);
        QCOMPARE(m_store->fetches.size(), 1);
        const auto &fetch = m_store->fetches.first();
        QCOMPARE(fetch.from, local(3, 14));
        QCOMPARE(fetch.to, local(3, 16));
        QCOMPARE(fetch.calendarIds, QStringList{u"perso"_s});
        QCOMPARE(m_service->access(), CalendarService::Access::Granted);
        // All-day first, then by start; equal starts keep the store's order.
        QCOMPARE(ids(m_service->events()),
                 QStringList({u"allday"_s, u"yesterday"_s, u"early-a"_s, u"early-b"_s, u"late"_s, u"tomorrow"_s}));
        // The event of yesterday is in neither today's list nor tomorrow's.
        QCOMPARE(ids(m_service->today()), QStringList({u"allday"_s, u"late"_s}));
        QCOMPARE(ids(m_service->tomorrow()), QStringList({u"tomorrow"_s}));
        QCOMPARE(m_service->nextEvent()->id, u"late"_s);
    }

    void accessFollowsTheStore_data()
    {
        QTest::addColumn<CalendarStore::Status>("status");
        QTest::addColumn<CalendarService::Access>("access");
        QTest::newRow("connecting") << CalendarStore::Status::Connecting << CalendarService::Access::NotDetermined;
        QTest::newRow("reachable") << CalendarStore::Status::Reachable << CalendarService::Access::Granted;
        QTest::newRow("unreachable") << CalendarStore::Status::Unreachable << CalendarService::Access::Denied;
    }

    void accessFollowsTheStore()
    {
        QFETCH(CalendarStore::Status, status);
        QFETCH(CalendarService::Access, access);
        setEvents({event(u"a"_s, local(3, 14, 16), local(3, 14, 17))});
        m_service->start();
        QCOMPARE(m_service->events().size(), 1);
        const auto calendars = m_service->calendars();

        m_store->setStatus(status);
        QCOMPARE(m_service->access(), access);
        // Not granted: no events, the calendars kept.
        QCOMPARE(m_service->events().isEmpty(), access != CalendarService::Access::Granted);
        QCOMPARE(m_service->calendars(), calendars);
    }

    void requestAccessRetriesTheStore()
    {
        m_store->setStatus(CalendarStore::Status::Unreachable);
        m_service->start();
        QCOMPARE(m_service->access(), CalendarService::Access::Denied);
        m_service->requestAccess();
        QCOMPARE(m_store->retried, 1);
        m_store->setStatus(CalendarStore::Status::Reachable);
        QCOMPARE(m_service->access(), CalendarService::Access::Granted);
    }

    void calendarsSortedAndGoogleFlag()
    {
        m_store->setCalendars({
            {u"1"_s, u"beta"_s, u"Perso"_s, {}},
            {u"2"_s, u"Zeta"_s, u"Perso"_s, QColor(1, 2, 3)},
            {u"3"_s, u"Alpha"_s, u"Perso"_s, {}},
            {u"4"_s, u"Travail"_s, u"Mon GMAIL"_s, {}},
        });
        m_settings->setHiddenCalendars({u"4"_s});
        QSignalSpy calendarsChanged(m_service.get(), &CalendarService::calendarsChanged);
        m_service->start();
        QStringList titles;
        for (const CalendarInfo &calendar : m_service->calendars())
            titles << calendar.source + u'/' + calendar.title;
        // Plain code-point order: capitals before small letters.
        QCOMPARE(titles, QStringList({u"Mon GMAIL/Travail"_s, u"Perso/Alpha"_s, u"Perso/Zeta"_s, u"Perso/beta"_s}));
        QCOMPARE(m_service->calendars().at(2).color, QColor(1, 2, 3));
        QCOMPARE(m_service->calendars().at(1).color, QColor(255, 69, 58));
        // A hidden calendar still counts for the flag.
        QVERIFY(m_service->hasGoogleAccount());
        QCOMPARE(m_store->fetches.last().calendarIds, QStringList({u"1"_s, u"2"_s, u"3"_s}));

        // A reload that finds the same calendars announces nothing.
        const int before = calendarsChanged.count();
        m_service->reload();
        QCOMPARE(calendarsChanged.count(), before);
    }

    void noVisibleCalendarEmptiesTheEvents()
    {
        setEvents({event(u"a"_s, local(3, 14, 16), local(3, 14, 17))});
        m_service->start();
        QCOMPARE(m_service->events().size(), 1);
        const int fetches = m_store->fetches.size();
        m_settings->setHiddenCalendars({u"perso"_s});
        m_service->reload();
        QVERIFY(m_service->events().isEmpty());
        QCOMPARE(m_store->fetches.size(), fetches);
    }

    void allDayEventsCanBeLeftOut()
    {
        m_settings->setShowAllDayEvents(false);
        setEvents({event(u"allday"_s, local(3, 14), local(3, 15), true),
                   event(u"allday-tomorrow"_s, local(3, 15), local(3, 16), true),
                   event(u"timed"_s, local(3, 14, 16), local(3, 14, 17))});
        m_service->start();
        QCOMPARE(ids(m_service->events()), QStringList{u"timed"_s});
        QVERIFY(m_service->tomorrow().isEmpty());
    }

    void tomorrowListsAllDayFirst()
    {
        setEvents({event(u"timed"_s, local(3, 15, 8), local(3, 15, 9)),
                   event(u"allday"_s, local(3, 15), local(3, 16), true)});
        m_service->start();
        QCOMPARE(ids(m_service->tomorrow()), QStringList({u"allday"_s, u"timed"_s}));
        QVERIFY(!m_service->nextEvent());
    }

    void ongoingEventIsNext()
    {
        setEvents({event(u"ended"_s, local(3, 14, 9), local(3, 14, 10)),
                   event(u"ongoing"_s, local(3, 14, 10, 30), local(3, 14, 11)),
                   event(u"later"_s, local(3, 14, 12), local(3, 14, 13))});
        m_service->start();
        QCOMPARE(m_service->nextEvent()->id, u"ongoing"_s);
        // An event ends without the store changing: gone at the next tick.
        m_clock->advance(20min);
        QCOMPARE(m_service->nextEvent()->id, u"later"_s);
    }

    void reminderWindowEdges_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("reminded");
        QTest::newRow("300 s of 5 min") << 5 << 300 << true;
        QTest::newRow("301 s of 5 min") << 5 << 301 << false;
        QTest::newRow("1 s") << 5 << 1 << true;
        QTest::newRow("starting now") << 5 << 0 << false;
        QTest::newRow("already begun") << 5 << -60 << false;
        QTest::newRow("0 min counts as 1: 60 s") << 0 << 60 << true;
        QTest::newRow("0 min counts as 1: 61 s") << 0 << 61 << false;
        QTest::newRow("-3 min counts as 1: 60 s") << -3 << 60 << true;
        QTest::newRow("-3 min counts as 1: 61 s") << -3 << 61 << false;
        QTest::newRow("15 min: 900 s") << 15 << 900 << true;
    }

    void reminderWindowEdges()
    {
        QFETCH(int, minutes);
        QFETCH(int, offset);
        QFETCH(bool, reminded);
        m_settings->setReminderMinutes(minutes);
        const QDateTime start = m_clock->now().addSecs(offset);
        setEvents({event(u"e"_s, start, start.addSecs(1800))});
        m_service->start();
        QCOMPARE(postedIds(), reminded ? QStringList{u"e"_s} : QStringList());
    }

    void remindersComeOnceInListOrder()
    {
        // Both enter the 5-minute window at the same tick.
        setEvents({event(u"b"_s, local(3, 14, 10, 50), local(3, 14, 11)),
                   event(u"a"_s, local(3, 14, 10, 48), local(3, 14, 11)),
                   event(u"allday"_s, local(3, 14), local(3, 15), true)});
        m_service->start();
        QVERIFY(m_posted.isEmpty());
        m_clock->advance(4min);
        QCOMPARE(postedIds(), QStringList({u"a"_s, u"b"_s}));
        QCOMPARE(m_posted.first().title, u"Titre a"_s);

        // Later ticks and reloads of the same events repeat nothing.
        m_clock->advance(1min);
        m_service->reload();
        m_store->setEvents({{u"perso"_s, event(u"a"_s, local(3, 14, 10, 48), local(3, 14, 11))},
                            {u"perso"_s, event(u"b"_s, local(3, 14, 10, 50), local(3, 14, 11))}});
        QCOMPARE(postedIds(), QStringList({u"a"_s, u"b"_s}));

        // Moved to another start, an event is a new one.
        setEvents({event(u"a-moved"_s, local(3, 14, 10, 50), local(3, 14, 11))});
        QCOMPARE(postedIds(), QStringList({u"a"_s, u"b"_s, u"a-moved"_s}));
    }

    void remindersOffRecordNothing()
    {
        m_settings->setEventReminders(false);
        setEvents({event(u"soon"_s, local(3, 14, 10, 44), local(3, 14, 11))});
        m_service->start();
        m_clock->advance(30s);
        QVERIFY(m_posted.isEmpty());
        // Turned on, the events then inside the window are reminded.
        m_settings->setEventReminders(true);
        m_clock->advance(30s);
        QCOMPARE(postedIds(), QStringList{u"soon"_s});
    }

    void tickEveryThirtySeconds()
    {
        m_service->start();
        QSignalSpy now(m_service.get(), &CalendarService::nowChanged);
        m_clock->advance(29s);
        QCOMPARE(now.count(), 0);
        m_clock->advance(1s);
        QCOMPARE(now.count(), 1);
        QCOMPARE(m_service->now(), m_clock->now());
        m_clock->advance(60s);
        QCOMPARE(now.count(), 3);
    }

    void olderAnswersAreDropped()
    {
        m_store->deferred = true;
        setEvents({event(u"a"_s, local(3, 14, 16), local(3, 14, 17))});
        m_service->start();
        setEvents({event(u"b"_s, local(3, 14, 16), local(3, 14, 17))});
        QSignalSpy eventsChanged(m_service.get(), &CalendarService::eventsChanged);
        m_store->answerPending();
        QCOMPARE(eventsChanged.count(), 1);
        QCOMPARE(ids(m_service->events()), QStringList{u"b"_s});
        // An answer that comes after access was lost is dropped too.
        m_service->reload();
        m_store->setStatus(CalendarStore::Status::Unreachable);
        m_store->answerPending();
        QVERIFY(m_service->events().isEmpty());
    }

    void storeChangesReload()
    {
        m_service->start();
        QVERIFY(m_service->events().isEmpty());
        setEvents({event(u"new"_s, local(3, 14, 16), local(3, 14, 17))});
        QCOMPARE(ids(m_service->events()), QStringList{u"new"_s});
    }

    void wakeFromSleepReloads()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        // Someone else than logind says the machine woke: ignored.
        QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"stranger"_s);
        QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"logind"_s);
        QVERIFY(logind.registerService(u"org.freedesktop.login1"_s));
        makeService(bus);
        m_service->start();
        const auto send = [](QDBusConnection &from, bool sleeping) {
            QDBusMessage signal = QDBusMessage::createSignal(
                u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
            signal << sleeping;
            from.send(signal);
        };
        const int fetches = m_store->fetches.size();
        send(stranger, false);
        send(logind, true);
        send(logind, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_store->fetches.size(), fetches + 1, 10000);
        // The stranger's signal and the going to sleep did nothing: one
        // round trip more leaves the count alone.
        send(logind, true);
        QTest::qWait(200);
        QCOMPARE(m_store->fetches.size(), fetches + 1);
        logind.unregisterService(u"org.freedesktop.login1"_s);
        QDBusConnection::disconnectFromBus(u"stranger"_s);
        QDBusConnection::disconnectFromBus(u"logind"_s);
    }

    void joinOpensTheMeetingLink()
    {
        const QUrl link(u"https://meet.google.com/abc-defg-hij"_s);
        setEvents({event(u"visio"_s, local(3, 14, 16), local(3, 14, 17), false, link),
                   event(u"salle"_s, local(3, 14, 18), local(3, 14, 19))});
        m_service->start();
        m_service->join(u"visio"_s);
        m_service->join(u"salle"_s);
        m_service->join(u"unknown"_s);
        QCOMPARE(m_desktopLog, QStringList{u"url https://meet.google.com/abc-defg-hij"_s});
        m_service->openCalendarApp();
        m_service->openInternetAccounts();
        QCOMPARE(m_desktopLog.mid(1), QStringList({u"default text/calendar"_s, u"accounts"_s}));
    }

    void demoIsNeverReplaced()
    {
        // 22:00 in Paris: every demo event has ended.
        m_clock->setNow(utc(3, 14, 21));
        makeService();
        m_service->applyDemo();
        QCOMPARE(m_service->access(), CalendarService::Access::Granted);
        QVERIFY(m_service->hasGoogleAccount());
        QCOMPARE(m_service->events().size(), 3);
        QCOMPARE(m_service->events().at(1).timeRange(), u"11:30 – 12:30"_s);
        QCOMPARE(m_service->events().at(2).color, QColor(48, 209, 88));
        m_service->reload();
        QCOMPARE(m_service->events().size(), 3);
        QVERIFY(m_store->fetches.isEmpty());
        QCOMPARE(m_service->nextEvent()->id, u"1"_s);
        m_service->join(u"1"_s);
        QCOMPARE(m_desktopLog, QStringList{u"url https://meet.google.com/abc-defg-hij"_s});
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestIcalOccurrences, TestMeetingLinks, TestIcsFolderStore, TestPreferredCalendarStore,
               TestCalendarService)

#include "tst_Calendar.moc"
