#include "fakes/BusRoundTrip.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "fakes/calendar/FakeCalendarStore.h"
#include "fakes/calendar/RecordingCalendarDesktop.h"
#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/CalendarService.h"
#include "services/calendar/CombinedCalendarStore.h"
#include "services/calendar/EdsSources.h"
#include "services/calendar/FolderWatch.h"
#include "services/calendar/IcalOccurrences.h"
#include "services/calendar/IcsDocument.h"
#include "services/calendar/IcsFolderStore.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <cstdio>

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
        // the 16th cancelled: a cancelled event is an event of the store,
        // shown as the calendar server shows it.
        const auto events = occurrences(u"recurring.ics"_s, local(3, 13), local(3, 17));
        QCOMPARE(summary(events),
                 QStringList({u"Stand-up 03-13 08:30/03-13 08:45"_s, u"Stand-up déplacé 03-14 13:00/03-14 13:15"_s,
                              u"Stand-up 03-16 08:30/03-16 08:45"_s}));

        const CalendarEvent &first = events.at(0);
        QCOMPARE(first.id, u"standup-1@"_s + CalendarEventMapping::startText(utc(3, 13, 8, 30)));
        QCOMPARE(first.meetingURL, u"https://meet.google.com/std-upxx-abc"_s);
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
        QCOMPARE(bare.meetingURL, u"https://acme.zoom.us/j/123456?pwd=abc"_s);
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
// Files as calendar programs and servers write them (tests/data/calendar/real,
// origins in SOURCES.md there).
class TestRealWorldFiles : public QObject
{
    Q_OBJECT

    static QByteArray real(const QString &name)
    {
        QFile file(fixture(u"real/"_s + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList read(const QByteArray &text, const QDateTime &from, const QDateTime &to)
    {
        IcsDocument document(text);
        return summary(document.occurrences(from, to, testCalendar));
    }

    static QDateTime day(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0)); }

private slots:
    void thisAndFutureChangesTheFollowingOccurrences()
    {
        // Daily at 18:00 New York, 2 to 6 January; from the 4th on at 20:00
        // and renamed. The 5th and 6th follow the change, not only the 4th.
        QCOMPARE(read(real(u"ccs-7-thisandfuture.ics"_s), day(2027, 1, 5), day(2027, 1, 8)),
                 QStringList({u"event 7 changed 01-06 01:00/01-06 02:00"_s, u"event 7 changed 01-07 01:00/01-07 02:00"_s,
                              u"event 7 changed 01-05 01:00/01-05 02:00"_s}));
        // Before the change, the series as it was.
        QCOMPARE(read(real(u"ccs-7-thisandfuture.ics"_s), day(2027, 1, 3), day(2027, 1, 5)),
                 QStringList({u"event 7 01-02 23:00/01-03 00:00"_s, u"event 7 01-03 23:00/01-04 00:00"_s}));
    }

    void cancelledEventIsAnEventOfTheStore()
    {
        QCOMPARE(read(real(u"ccs-13-cancelled.ics"_s), day(2027, 1, 8), day(2027, 1, 9)),
                 QStringList({u"event 13 01-08 20:00/01-08 21:00"_s}));
    }

    void calendarsPutEndToEnd()
    {
        // What `cat *.ics` gives: two VCALENDAR blocks in one file.
        const QByteArray both = real(u"ccs-13-cancelled.ics"_s) + real(u"ccs-7-thisandfuture.ics"_s);
        IcsDocument document(both);
        QVERIFY(document.usable());
        QCOMPARE(summary(document.occurrences(day(2027, 1, 6), day(2027, 1, 9), testCalendar)),
                 QStringList({u"event 13 01-08 20:00/01-08 21:00"_s, u"event 7 changed 01-06 01:00/01-06 02:00"_s,
                              u"event 7 changed 01-07 01:00/01-07 02:00"_s}));
    }

    void rfcRecurrenceExample_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("events");
        const QString rule = u"Every other week on MO WE FR"_s;
        QTest::newRow("first week") << day(1997, 9, 1) << day(1997, 9, 6)
                                    << QStringList{rule + u" 09-01 13:00/09-01 13:00"_s,
                                                   rule + u" 09-03 13:00/09-03 13:00"_s,
                                                   rule + u" 09-05 13:00/09-05 13:00"_s,
                                                   u"Annual Employee Review 09-03 16:30/09-03 19:00"_s};
        // The RFC's list: none in the week of 1 December, then 8, 10 and 12
        // December at 9:00 EST; the rule is taken up near the window.
        QTest::newRow("week off") << day(1997, 12, 1) << day(1997, 12, 6) << QStringList{};
        QTest::newRow("december") << day(1997, 12, 8) << day(1997, 12, 13)
                                  << QStringList{rule + u" 12-08 14:00/12-08 14:00"_s,
                                                 rule + u" 12-10 14:00/12-10 14:00"_s,
                                                 rule + u" 12-12 14:00/12-12 14:00"_s};
        QTest::newRow("after UNTIL") << day(1997, 12, 24) << day(1998, 1, 10) << QStringList{};
    }

    void rfcRecurrenceExample()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, events);
        QCOMPARE(read(real(u"rfc5545-examples.ics"_s), from, to), events);
    }

    void zoneNamesWithoutTheirDefinition()
    {
        // New York is on summer time since 8 March (UTC-4); Berlin is not
        // yet (UTC+1). Read as floating Paris time, both would be wrong.
        QCOMPARE(read(real(u"thunderbird-zone-prefix.ics"_s), day(2026, 3, 16), day(2026, 3, 17)),
                 QStringList({u"Point New York 03-16 14:00/03-16 15:00"_s, u"Outlook Berlin 03-16 08:00/03-16 08:30"_s}));
    }

    void zoneNamesThatAreNoZone_data()
    {
        QTest::addColumn<QByteArray>("tzid");
        QTest::newRow("parent folders") << QByteArray("../../../../etc/passwd");
        QTest::newRow("absolute path") << QByteArray("/etc/passwd");
        QTest::newRow("prefix, then a path") << QByteArray("/mozilla.org/x/../../dev/zero");
        QTest::newRow("unknown") << QByteArray("Nowhere/Special");
        // libical's own prefix: libical would open the file itself.
        QTest::newRow("libical's prefix, then a path")
            << QByteArray("/freeassociation.sourceforge.net/../../../../../../../../proc/self/fd/0");
    }

    void zoneNamesThatAreNoZone()
    {
        // A TZID is outside text: never a file of libical's zone folder
        // other than a zone. The time is then read as local time.
        QFETCH(QByteArray, tzid);
        QVERIFY(CalendarEventMapping::knownZone(tzid) == nullptr);
        const QByteArray text = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:z\r\nSUMMARY:Z\r\nDTSTART;TZID=\"" + tzid
            + "\":20260314T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(read(text, local(3, 14), local(3, 15)), QStringList{u"Z 03-14 09:00/03-14 09:00"_s});
    }

    void zoneNamesGoPlainToLibical()
    {
        // What libical would look up itself is the plain zone name.
        const QByteArray text = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:p\r\nSUMMARY:P\r\n"
                                "DTSTART;TZID=/freeassociation.sourceforge.net/Tzfile/Asia/Tokyo:20260314T100000\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(read(text, local(3, 14), local(3, 15)), QStringList{u"P 03-14 01:00/03-14 01:00"_s});
    }
};

// ---------------------------------------------------------------------------
// Files made to hurt the reader: each is read whole, quickly, and never
// takes the program down.
class TestHostileFiles : public QObject
{
    Q_OBJECT

    static QByteArray calendar(const QByteArray &inside)
    {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + inside + "END:VCALENDAR\r\n";
    }

    static QByteArray event(const QByteArray &uid, const QByteArray &lines)
    {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
    }

private slots:
    void deepNestingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("400,000 components in each other")
            << calendar(QByteArray("BEGIN:VEVENT\r\n").repeated(400000) + QByteArray("END:VEVENT\r\n").repeated(400000));
        QTest::newRow("BEGIN lines without END") << QByteArray("BEGIN:VCALENDAR\n").repeated(100000);
        QTest::newRow("folded BEGIN lines") << calendar(QByteArray("BEG\r\n IN:VEVENT\r\n").repeated(1000));
        QTest::newRow("lower case") << calendar(QByteArray("begin:x-thing\r\n").repeated(1000));
    }

    void deepNestingIsRefused()
    {
        QFETCH(QByteArray, text);
        IcsDocument document(text);
        QVERIFY(!document.usable());
        QVERIFY(document.refusal().contains(u"nested"_s));
    }

    void ordinaryNestingIsRead()
    {
        const QByteArray alarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n";
        IcsDocument document(calendar(event("a", "DTSTART:20260314T100000Z\r\n" + alarm)));
        QVERIFY(document.usable());
        QVERIFY(document.refusal().isEmpty());
        QCOMPARE(document.occurrences(local(3, 14), local(3, 15), testCalendar).size(), 1);
    }

    void runawayZoneRulesAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("every minute") << QByteArray("FREQ=MINUTELY");
        QTest::newRow("every second") << QByteArray("FREQ=SECONDLY");
        QTest::newRow("daily") << QByteArray("FREQ=DAILY");
        QTest::newRow("yearly, every hour of it") << QByteArray("FREQ=YEARLY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11");
        QTest::newRow("yearly, every month") << QByteArray("FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12");
    }

    void runawayZoneRulesAreSetAside()
    {
        QFETCH(QByteArray, rule);
        const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Fast\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:"
            + rule + "\r\nTZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
        IcsDocument document(calendar(zone + event("fast", "DTSTART;TZID=Fast:20260314T100000\r\n")));
        QVERIFY(document.usable());
        QVERIFY(document.warning().contains(u"Fast"_s));
        // The zone is gone: the time is read as local (Paris) time.
        QCOMPARE(summary(document.occurrences(local(3, 14), local(3, 15), testCalendar)),
                 QStringList{u"fast 03-14 09:00/03-14 09:00"_s});
    }

    void realZoneRulesAreKept()
    {
        QFile file(fixture(u"dst.ics"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        IcsDocument zoned(file.readAll());
        QVERIFY(zoned.usable());
        QVERIFY(zoned.occurrences(local(3, 7), local(3, 9), testCalendar).size() == 3);
        QVERIFY(zoned.warning().isEmpty());
    }

    void rulesAreTakenUpNearTheWindow_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("daily since year 26")
            << QByteArray("DTSTART:00260314T100000Z\r\nRRULE:FREQ=DAILY\r\n")
            << QStringList{u"e 03-14 10:00/03-14 10:00"_s, u"e 03-15 10:00/03-15 10:00"_s};
        // 1,718 hours after the start: the steps keep their place.
        QTest::newRow("every 7 hours")
            << QByteArray("DTSTART:20260101T100000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=7\r\n")
            << QStringList{u"e 03-14 04:00/03-14 04:00"_s, u"e 03-14 11:00/03-14 11:00"_s,
                           u"e 03-14 18:00/03-14 18:00"_s, u"e 03-15 01:00/03-15 01:00"_s,
                           u"e 03-15 08:00/03-15 08:00"_s, u"e 03-15 15:00/03-15 15:00"_s,
                           u"e 03-15 22:00/03-15 22:00"_s};
        // Floating (Paris) time from a year before, with an hour chosen:
        // libical's own steps for such a rule, as from its start.
        QTest::newRow("every 13 minutes of the hour of 8, floating")
            << QByteArray("DTSTART:20250314T090000\r\nRRULE:FREQ=MINUTELY;INTERVAL=13;BYHOUR=8\r\n")
            << QStringList{u"e 03-14 07:03/03-14 07:03"_s, u"e 03-14 07:16/03-14 07:16"_s,
                           u"e 03-14 07:29/03-14 07:29"_s, u"e 03-14 07:42/03-14 07:42"_s,
                           u"e 03-14 07:55/03-14 07:55"_s, u"e 03-15 07:06/03-15 07:06"_s,
                           u"e 03-15 07:19/03-15 07:19"_s, u"e 03-15 07:32/03-15 07:32"_s,
                           u"e 03-15 07:45/03-15 07:45"_s, u"e 03-15 07:58/03-15 07:58"_s};
        QTest::newRow("weekly in a zone since 1990")
            << QByteArray("DTSTART;TZID=Europe/Paris:19900102T083000\r\nDTEND;TZID=Europe/Paris:19900102T090000\r\n"
                          "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SA\r\n")
            << QStringList{u"e 03-14 07:30/03-14 08:00"_s};
    }

    void rulesAreTakenUpNearTheWindow()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, events);
        IcsDocument document(calendar(event("e", lines)));
        QCOMPARE(summary(document.occurrences(utc(3, 14, 0), utc(3, 15, 23), testCalendar)), events);
        QVERIFY(document.warning().isEmpty());
    }

    void costlyEventLosesOnlyItsOwnOccurrences_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("every second") << event("s", "DTSTART:20260314T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")
                                      << QStringList{u"\"s\""_s};
        QTest::newRow("three of them")
            << event("a", "DTSTART:20260314T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")
                   + event("b", "DTSTART:20260314T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")
                   + event("c", "DTSTART:20260314T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")
            << QStringList{u"\"a\""_s, u"\"b\""_s, u"\"c\""_s};
        // COUNT is counted from the start, and BY parts keep the steps from
        // being counted out: walked from 1900, until its share is spent.
        QTest::newRow("counted from 1900, with BY parts")
            << event("n", "DTSTART:19000101T000000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0,30;COUNT=100000000\r\n")
            << QStringList{u"\"n\""_s};
        QTest::newRow("every second of the day")
            << event("d", "DTSTART:20260314T000000Z\r\nRRULE:FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,"
                          "15,16,17,18,19,20,21,22,23;BYMINUTE=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,"
                          "22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,"
                          "53,54,55,56,57,58,59;BYSECOND=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,"
                          "22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,"
                          "53,54,55,56,57,58,59\r\n")
            << QStringList{u"\"d\""_s};
    }

    void costlyEventLosesOnlyItsOwnOccurrences()
    {
        // The costly events come first; the meetings before and after them
        // are shown whatever they cost.
        QFETCH(QByteArray, events);
        QFETCH(QStringList, named);
        const QByteArray before = event("avant", "DTSTART:20260314T090000Z\r\nDTEND:20260314T100000Z\r\n");
        const QByteArray after = event("apres", "DTSTART:20260314T140000Z\r\nDTEND:20260314T150000Z\r\n");
        IcsDocument document(calendar(before + events + after));
        QCOMPARE(summary(document.occurrences(local(3, 14), local(3, 16), testCalendar)),
                 QStringList({u"avant 03-14 09:00/03-14 10:00"_s, u"apres 03-14 14:00/03-14 15:00"_s}));
        // One line for each, naming it.
        QCOMPARE(document.warnings().size(), named.size());
        for (qsizetype i = 0; i < named.size(); ++i) {
            QVERIFY2(document.warnings().at(i).contains(named.at(i)), qPrintable(document.warnings().at(i)));
            QVERIFY(document.warnings().at(i).contains(u"left out"_s));
        }
    }

    void spentFileShareIsToldAndNamed_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<qint64>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("named");
        const QByteArray meeting = event("reunion", "DTSTART:20260314T090000Z\r\nDTEND:20260314T100000Z\r\n");
        const QByteArray costly = event("cher", "DTSTART:20260314T000000Z\r\nRRULE:FREQ=MINUTELY\r\n");
        // The share runs out in the last event of the file: it is named all
        // the same.
        QTest::newRow("in the last event") << meeting + costly << qint64(200)
                                           << QStringList{u"reunion 03-14 09:00/03-14 10:00"_s} << u"\"cher\""_s;
        QTest::newRow("in the first event, the rest with it")
            << costly + meeting << qint64(200) << QStringList{} << u"\"cher\""_s;
    }

    void spentFileShareIsToldAndNamed()
    {
        // A reader that gives a file a share of its own learns when it ran
        // out (to read the file again with more), and the log names where.
        QFETCH(QByteArray, events);
        QFETCH(qint64, steps);
        QFETCH(QStringList, shown);
        QFETCH(QString, named);
        IcsDocument document(calendar(events));
        IcalOccurrences::Limits limits;
        limits.documentSteps = steps;
        QCOMPARE(summary(document.occurrences(local(3, 14), local(3, 15), testCalendar, &limits)), shown);
        QVERIFY(limits.documentCut);
        QCOMPARE(document.warnings().size(), 1);
        QVERIFY2(document.warnings().constFirst().contains(u"share of the file is spent"_s),
                 qPrintable(document.warnings().constFirst()));
        QVERIFY2(document.warnings().constFirst().contains(named), qPrintable(document.warnings().constFirst()));

        // With the share it needs, nothing is cut.
        IcalOccurrences::Limits enough;
        document.occurrences(local(3, 14), local(3, 15), testCalendar, &enough);
        QVERIFY(!enough.documentCut);
    }

    void yearsOfHistoryLeaveTodayShown()
    {
        // Ten years of a real calendar: 300 weekly series of 500 that ended
        // long ago, 40 daily series of 6,000 begun in 2013 and running
        // still, one event every second, and the day's meetings among them.
        QByteArray events;
        for (int i = 0; i < 300; ++i) {
            const QByteArray start = QDateTime(QDate(2016, 1, 4).addDays(i % 7), QTime(8 + i % 9, 0), Qt::UTC)
                                         .toString(u"yyyyMMdd'T'HHmmss'Z'"_s)
                                         .toLatin1();
            events += event("fini-" + QByteArray::number(i),
                            "DTSTART:" + start + "\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=500\r\n");
        }
        for (int i = 0; i < 20; ++i)
            events += event("reunion-" + QByteArray::number(i),
                            "DTSTART:20260314T" + QByteArray::number(100000 + i * 100) + "Z\r\nDURATION:PT30M\r\n");
        events += event("secondes", "DTSTART:20260301T000000Z\r\nRRULE:FREQ=SECONDLY\r\n");
        for (int i = 0; i < 40; ++i)
            events += event("quotidien-" + QByteArray::number(i),
                            "DTSTART;TZID=Europe/Paris:201301" + QByteArray::number(10 + i % 20) + "T0"
                                + QByteArray::number(7 + i % 3) + "0000\r\nDURATION:PT15M\r\n"
                                  "RRULE:FREQ=DAILY;COUNT=6000\r\n");
        // The same, as Google writes a weekly series: walked from its
        // start, within its share.
        events += event("google", "DTSTART;TZID=Europe/Paris:20130107T083000\r\nDURATION:PT15M\r\n"
                                  "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR,SA;COUNT=5000\r\n");
        IcsDocument document(calendar(events));
        const QList<CalendarEvent> found = document.occurrences(local(3, 14), local(3, 16), testCalendar);
        QStringList meetings;
        int daily = 0;
        int google = 0;
        for (const CalendarEvent &occurrence : found) {
            QVERIFY2(!occurrence.title.startsWith(u"fini-"_s), qPrintable(occurrence.title));
            QVERIFY(occurrence.title != u"secondes"_s);
            if (occurrence.title.startsWith(u"reunion-"_s))
                meetings << occurrence.title;
            daily += occurrence.title.startsWith(u"quotidien-"_s);
            google += occurrence.title == u"google"_s;
        }
        QCOMPARE(meetings.size(), 20);
        QCOMPARE(daily, 80);
        QCOMPARE(google, 1); // Saturday the 14th; none on Sunday
        QCOMPARE(document.warnings().size(), 1);
        QVERIFY(document.warnings().constFirst().contains(u"\"secondes\""_s));
    }

    void invalidDatesRefuseTheirEventAlone_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("property");
        // What a seeded run of the fuzz target found: day 57 with an hourly rule.
        QTest::newRow("day 57, hourly") << QByteArray("DTSTART:20250157T130000Z\r\nRRULE:FREQ=HOURLY\r\n")
                                        << u"DTSTART"_s;
        QTest::newRow("month 13") << QByteArray("DTSTART:20261301T130000Z\r\n") << u"DTSTART"_s;
        QTest::newRow("month 00, daily") << QByteArray("DTSTART:20260014T130000Z\r\nRRULE:FREQ=DAILY\r\n")
                                         << u"DTSTART"_s;
        QTest::newRow("year 0000") << QByteArray("DTSTART;VALUE=DATE:00000314\r\nRRULE:FREQ=YEARLY\r\n")
                                   << u"DTSTART"_s;
        QTest::newRow("30 February") << QByteArray("DTSTART:20260230T100000\r\n") << u"DTSTART"_s;
        QTest::newRow("hour 25") << QByteArray("DTSTART:20260314T250000Z\r\n") << u"DTSTART"_s;
        QTest::newRow("DTEND") << QByteArray("DTSTART:20260314T100000Z\r\nDTEND:20260399T110000Z\r\n") << u"DTEND"_s;
        QTest::newRow("EXDATE")
            << QByteArray("DTSTART:20260314T100000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE:20261315T100000Z\r\n")
            << u"EXDATE"_s;
        QTest::newRow("RDATE") << QByteArray("DTSTART:20260314T100000Z\r\nRDATE:20260032T100000Z\r\n") << u"RDATE"_s;
        QTest::newRow("RDATE period's end")
            << QByteArray("DTSTART:20260314T100000Z\r\nRDATE;VALUE=PERIOD:20260315T100000Z/20261340T100000Z\r\n")
            << u"RDATE"_s;
        QTest::newRow("UNTIL") << QByteArray("DTSTART:20260314T100000Z\r\nRRULE:FREQ=MINUTELY;UNTIL=20261377T000000Z\r\n")
                               << u"UNTIL"_s;
    }

    void invalidDatesRefuseTheirEventAlone()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, property);
        const QByteArray neighbour = event("voisin", "DTSTART:20260314T090000Z\r\nDTEND:20260314T100000Z\r\n");
        IcsDocument document(calendar(neighbour + event("faux", lines) + neighbour));
        QCOMPARE(summary(document.occurrences(local(3, 14), local(3, 16), testCalendar)),
                 QStringList({u"voisin 03-14 09:00/03-14 10:00"_s, u"voisin 03-14 09:00/03-14 10:00"_s}));
        QCOMPARE(document.warnings().size(), 1);
        QVERIFY2(document.warnings().constFirst().contains(u"\"faux\""_s), qPrintable(document.warning()));
        QVERIFY2(document.warnings().constFirst().contains(property), qPrintable(document.warning()));
    }

    void invalidRecurrenceIdRefusesTheChangeAlone()
    {
        // The series goes on without the change that cannot be placed.
        IcsDocument document(calendar(
            event("serie", "DTSTART:20260314T090000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=2\r\n")
            + event("serie", "RECURRENCE-ID:20260399T090000Z\r\nDTSTART:20260314T120000Z\r\nDURATION:PT1H\r\n")));
        QCOMPARE(summary(document.occurrences(local(3, 14), local(3, 16), testCalendar)),
                 QStringList({u"serie 03-14 09:00/03-14 10:00"_s, u"serie 03-15 09:00/03-15 10:00"_s}));
        QCOMPARE(document.warnings().size(), 1);
        QVERIFY(document.warnings().constFirst().contains(u"RECURRENCE-ID"_s));
    }

    void hostileFilesOfTheFuzzSeeds()
    {
        // Each file of the folder the calendar fuzz target is seeded from
        // holds events that must be left out beside one that must not.
        const QDir hostile(fixture(u"hostile"_s));
        const QStringList names = hostile.entryList({u"*.ics"_s}, QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            QFile file(hostile.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            IcsDocument document(file.readAll());
            QVERIFY2(document.usable(), qPrintable(name));
            QCOMPARE(summary(document.occurrences(local(3, 14), local(3, 16), testCalendar)),
                     QStringList{u"Voisin 03-14 09:00/03-14 10:00"_s});
            QVERIFY2(!document.warnings().isEmpty(), qPrintable(name));
        }
    }
};

// ---------------------------------------------------------------------------
// When each occurrence begins and ends: zones of their own at each end,
// periods, changes of offset, and the recurrence examples of RFC 5545.
class TestOccurrenceTimes : public QObject
{
    Q_OBJECT

    static QByteArray calendar(const QByteArray &events)
    {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n";
    }

    static QByteArray event(const QByteArray &lines)
    {
        return "BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:e\r\n" + lines + "END:VEVENT\r\n";
    }

    static QDateTime utcAt(const QString &text)
    {
        QDateTime moment = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm"_s);
        moment.setTimeSpec(Qt::UTC);
        return moment;
    }

private slots:
    void lengthsAndOffsets_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QStringList>("events");
        const QDateTime march14 = local(3, 14);
        // 10:00 in Paris to 12:30 in New York (summer time there since the
        // 8th): 7 h 30, not 2 h 30.
        QTest::newRow("flight, each end in its zone")
            << QByteArray("DTSTART;TZID=Europe/Paris:20260314T100000\r\nDTEND;TZID=America/New_York:20260314T123000\r\n")
            << march14 << QStringList{u"e 03-14 09:00/03-14 16:30"_s};
        QTest::newRow("train, Paris to London")
            << QByteArray("DTSTART;TZID=Europe/Paris:20260314T080000\r\nDTEND;TZID=Europe/London:20260314T093000\r\n")
            << march14 << QStringList{u"e 03-14 07:00/03-14 09:30"_s};
        QTest::newRow("start in a zone, end in UTC")
            << QByteArray("DTSTART;TZID=Europe/Paris:20260314T100000\r\nDTEND:20260314T110000Z\r\n") << march14
            << QStringList{u"e 03-14 09:00/03-14 11:00"_s};
        QTest::newRow("repeating, each end in its zone")
            << QByteArray("DTSTART;TZID=Europe/Paris:20260301T100000\r\nDTEND;TZID=America/New_York:20260301T053000\r\n"
                          "RRULE:FREQ=DAILY\r\n")
            << march14 << QStringList{u"e 03-14 09:00/03-14 10:30"_s, u"e 03-15 09:00/03-15 10:30"_s};
        // West of UTC, an occurrence late in the window (as the calendar
        // server's own expansion lists it).
        QTest::newRow("repeating west of UTC, late in the window")
            << QByteArray("DTSTART;TZID=America/New_York:20260310T183000\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\n")
            << march14 << QStringList{u"e 03-14 22:30/03-14 22:45"_s, u"e 03-15 22:30/03-15 22:45"_s};
        // A period keeps its own end (or length); DTSTART keeps the event's.
        QTest::newRow("RDATE periods")
            << QByteArray("DTSTART:20260314T080000Z\r\nDTEND:20260314T083000Z\r\n"
                          "RDATE;VALUE=PERIOD:20260314T140000Z/20260314T170000Z,20260315T080000Z/PT2H\r\n")
            << march14
            << QStringList{u"e 03-14 08:00/03-14 08:30"_s, u"e 03-14 14:00/03-14 17:00"_s,
                           u"e 03-15 08:00/03-15 10:00"_s};
        // Paris skips 02:00–03:00 on 29 March: a time inside is read with
        // the offset before the change (02:30 is 03:30 summer time).
        QTest::newRow("floating time the clocks skip")
            << QByteArray("DTSTART:20260329T023000\r\nDTEND:20260329T043000\r\n") << local(3, 29)
            << QStringList{u"e 03-29 01:30/03-29 02:30"_s};
        QTest::newRow("zoned time the clocks skip")
            << QByteArray("DTSTART;TZID=America/New_York:20260308T023000\r\nDURATION:PT1H\r\n") << local(3, 7)
            << QStringList{u"e 03-08 07:30/03-08 08:30"_s};
        // New York shows 01:30 twice on 1 November: the first, summer time.
        QTest::newRow("zoned time shown twice")
            << QByteArray("DTSTART;TZID=America/New_York:20261101T013000\r\nDURATION:PT1H\r\n")
            << local(10, 31) << QStringList{u"e 11-01 05:30/11-01 06:30"_s};
        QTest::newRow("floating time shown twice")
            << QByteArray("DTSTART:20261025T023000\r\nDURATION:PT30M\r\n") << local(10, 25)
            << QStringList{u"e 10-25 00:30/10-25 01:00"_s};
        // Three hours across the change are three hours (05:30 summer time),
        // not the wall clock's 04:30.
        QTest::newRow("occurrence across the change keeps its length")
            << QByteArray("DTSTART;TZID=Europe/Paris:20260327T013000\r\nDTEND;TZID=Europe/Paris:20260327T043000\r\n"
                          "RRULE:FREQ=DAILY;COUNT=5\r\n")
            << local(3, 29) << QStringList{u"e 03-29 00:30/03-29 03:30"_s, u"e 03-29 23:30/03-30 02:30"_s};
        // A day of DURATION is a day of the calendar: 23 hours here.
        QTest::newRow("a day across the change")
            << QByteArray("DTSTART;TZID=Europe/Paris:20260328T120000\r\nDURATION:P1DT1H\r\n") << local(3, 28)
            << QStringList{u"e 03-28 11:00/03-29 11:00"_s};
        QTest::newRow("all-day over the change stays whole days")
            << QByteArray("DTSTART;VALUE=DATE:20260328\r\nDTEND;VALUE=DATE:20260331\r\n") << local(3, 28)
            << QStringList{u"e 03-27 23:00/03-30 22:00 all-day"_s};
        QTest::newRow("all-day repeating, several days")
            << QByteArray("DTSTART;VALUE=DATE:20260307\r\nDURATION:P2D\r\nRRULE:FREQ=WEEKLY\r\n") << march14
            << QStringList{u"e 03-13 23:00/03-15 23:00 all-day"_s};
    }

    void lengthsAndOffsets()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QDateTime, from);
        QFETCH(QStringList, events);
        IcsDocument document(calendar(event(lines)));
        QCOMPARE(summary(document.occurrences(from, from.addDays(2), testCalendar)), events);
        QVERIFY2(document.warnings().isEmpty(), qPrintable(document.warning()));
    }

    void rfcRecurrenceExamples_data()
    {
        // RFC 5545 3.8.5.3, in New York time; each row lists the
        // occurrences the RFC gives between `from` and `to` (UTC).
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("starts");
        const QByteArray sep2 = "DTSTART;TZID=America/New_York:19970902T090000\r\n";
        QTest::newRow("daily for 10 occurrences")
            << sep2 + "RRULE:FREQ=DAILY;COUNT=10\r\n" << u"1997-09-01 00:00"_s << u"1997-10-01 00:00"_s
            << QStringList{u"1997-09-02 13:00"_s, u"1997-09-03 13:00"_s, u"1997-09-04 13:00"_s, u"1997-09-05 13:00"_s,
                           u"1997-09-06 13:00"_s, u"1997-09-07 13:00"_s, u"1997-09-08 13:00"_s, u"1997-09-09 13:00"_s,
                           u"1997-09-10 13:00"_s, u"1997-09-11 13:00"_s};
        QTest::newRow("daily until December 24, 1997")
            << sep2 + "RRULE:FREQ=DAILY;UNTIL=19971224T000000Z\r\n" << u"1997-12-20 00:00"_s
            << u"1998-01-01 00:00"_s
            << QStringList{u"1997-12-20 14:00"_s, u"1997-12-21 14:00"_s, u"1997-12-22 14:00"_s, u"1997-12-23 14:00"_s};
        QTest::newRow("every other day, forever")
            << sep2 + "RRULE:FREQ=DAILY;INTERVAL=2\r\n" << u"1997-12-01 00:00"_s << u"1997-12-06 00:00"_s
            << QStringList{u"1997-12-01 14:00"_s, u"1997-12-03 14:00"_s, u"1997-12-05 14:00"_s};
        QTest::newRow("every 10 days, 5 occurrences")
            << sep2 + "RRULE:FREQ=DAILY;INTERVAL=10;COUNT=5\r\n" << u"1997-09-01 00:00"_s << u"1998-01-01 00:00"_s
            << QStringList{u"1997-09-02 13:00"_s, u"1997-09-12 13:00"_s, u"1997-09-22 13:00"_s, u"1997-10-02 13:00"_s,
                           u"1997-10-12 13:00"_s};
        QTest::newRow("weekly for 10 occurrences")
            << sep2 + "RRULE:FREQ=WEEKLY;COUNT=10\r\n" << u"1997-10-20 00:00"_s << u"1998-01-01 00:00"_s
            << QStringList{u"1997-10-21 13:00"_s, u"1997-10-28 14:00"_s, u"1997-11-04 14:00"_s};
        QTest::newRow("monthly on the first Friday for 10 occurrences")
            << QByteArray("DTSTART;TZID=America/New_York:19970905T090000\r\nRRULE:FREQ=MONTHLY;COUNT=10;BYDAY=1FR\r\n")
            << u"1998-02-01 00:00"_s << u"1998-12-01 00:00"_s
            << QStringList{u"1998-02-06 14:00"_s, u"1998-03-06 14:00"_s, u"1998-04-03 14:00"_s, u"1998-05-01 13:00"_s,
                           u"1998-06-05 13:00"_s};
        QTest::newRow("monthly on the 2nd and 15th for 10 occurrences")
            << sep2 + "RRULE:FREQ=MONTHLY;COUNT=10;BYMONTHDAY=2,15\r\n" << u"1997-12-01 00:00"_s
            << u"1998-03-01 00:00"_s
            << QStringList{u"1997-12-02 14:00"_s, u"1997-12-15 14:00"_s, u"1998-01-02 14:00"_s, u"1998-01-15 14:00"_s};
        QTest::newRow("every day in January, for 3 years")
            << QByteArray("DTSTART;TZID=America/New_York:19980101T090000\r\n"
                          "RRULE:FREQ=YEARLY;UNTIL=20000131T140000Z;BYMONTH=1;BYDAY=SU,MO,TU,WE,TH,FR,SA\r\n")
            << u"2000-01-30 00:00"_s << u"2000-03-01 00:00"_s
            << QStringList{u"2000-01-30 14:00"_s, u"2000-01-31 14:00"_s};
        QTest::newRow("every 15 minutes for 6 occurrences")
            << sep2 + "RRULE:FREQ=MINUTELY;INTERVAL=15;COUNT=6\r\n" << u"1997-09-02 00:00"_s << u"1997-09-03 00:00"_s
            << QStringList{u"1997-09-02 13:00"_s, u"1997-09-02 13:15"_s, u"1997-09-02 13:30"_s, u"1997-09-02 13:45"_s,
                           u"1997-09-02 14:00"_s, u"1997-09-02 14:15"_s};
        QTest::newRow("third of TU, WE or TH for 3 months")
            << QByteArray("DTSTART;TZID=America/New_York:19970904T090000\r\n"
                          "RRULE:FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3\r\n")
            << u"1997-09-01 00:00"_s << u"1998-01-01 00:00"_s
            << QStringList{u"1997-09-04 13:00"_s, u"1997-10-07 13:00"_s, u"1997-11-06 14:00"_s};
        QTest::newRow("week starting on Monday")
            << QByteArray("DTSTART;TZID=America/New_York:19970805T090000\r\n"
                          "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO\r\n")
            << u"1997-08-01 00:00"_s << u"1997-09-01 00:00"_s
            << QStringList{u"1997-08-05 13:00"_s, u"1997-08-10 13:00"_s, u"1997-08-19 13:00"_s, u"1997-08-24 13:00"_s};
        QTest::newRow("week starting on Sunday")
            << QByteArray("DTSTART;TZID=America/New_York:19970805T090000\r\n"
                          "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU\r\n")
            << u"1997-08-01 00:00"_s << u"1997-09-02 00:00"_s
            << QStringList{u"1997-08-05 13:00"_s, u"1997-08-17 13:00"_s, u"1997-08-19 13:00"_s, u"1997-08-31 13:00"_s};
        QTest::newRow("invalid dates (30 February) are passed over")
            << QByteArray("DTSTART;TZID=America/New_York:20070115T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5\r\n")
            << u"2007-01-01 00:00"_s << u"2007-12-01 00:00"_s
            << QStringList{u"2007-01-15 14:00"_s, u"2007-01-30 14:00"_s, u"2007-02-15 14:00"_s, u"2007-03-15 13:00"_s,
                           u"2007-03-30 13:00"_s};
    }

    void rfcRecurrenceExamples()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, starts);
        IcsDocument document(calendar(event(lines)));
        QStringList found;
        for (const CalendarEvent &occurrence : document.occurrences(utcAt(from), utcAt(to), testCalendar))
            found << occurrence.start.toUTC().toString(u"yyyy-MM-dd HH:mm"_s);
        QCOMPARE(found, starts);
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
        row("mixed case host", {u"https://Acme.Zoom.US/j/7"_s}, u"https://Acme.Zoom.US/j/7"_s);
        row("escapes as written", {u"https://teams.microsoft.com/l/meetup-join/19%3a%2fx"_s},
            u"https://teams.microsoft.com/l/meetup-join/19%3a%2fx"_s);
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
        // The text itself: an address rebuilt by QUrl would lower the scheme
        // and host and upper-case the escapes.
        QCOMPARE(CalendarEventMapping::meetingURL(candidates), link);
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

        // On a busy machine the first answer may go before every file is
        // read (the rest follows): wait for the whole folder.
        QList<CalendarEvent> events;
        QTRY_COMPARE_WITH_TIMEOUT((events = fetch(store, local(3, 14), local(3, 15))).size(), 3, 10000);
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
        QTRY_VERIFY_WITH_TIMEOUT(titles(fetch(store, local(3, 14), local(3, 15))).contains(u"Revue de design"_s), 10000);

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

    void writesOfEveryKindAreSeen_data()
    {
        QTest::addColumn<QString>("how");
        // A text editor writes in place; synchronisers write aside and
        // rename into place; a file may also be removed.
        QTest::newRow("written in place") << u"in place"_s;
        QTest::newRow("renamed into place") << u"rename"_s;
        QTest::newRow("removed") << u"remove"_s;
    }

    void writesOfEveryKindAreSeen()
    {
        QFETCH(QString, how);
        const QString folder = copyFolder();
        IcsFolderStore store(folder);
        store.open();
        QTRY_VERIFY_WITH_TIMEOUT(store.status() == CalendarStore::Status::Reachable, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(titles(fetch(store, local(3, 14), local(3, 15))).contains(u"Revue de design"_s), 10000);
        QSignalSpy changed(&store, &CalendarStore::changed);

        const QString target = folder + u"/travail/review.ics"_s;
        QFile original(target);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray renamed = original.readAll().replace("Revue de design", "Revue renommée");
        original.close();
        if (how == u"in place") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(renamed);
        } else if (how == u"rename") {
            const QString aside = m_dir->filePath(u"review.tmp"_s);
            QFile file(aside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(renamed);
            file.close();
            QVERIFY(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(target).constData()) == 0);
        } else {
            QVERIFY(QFile::remove(target));
        }
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, 10000);
        // The file is read again behind the announcement; a busy machine may
        // answer with its last reading until then.
        const auto seen = [&] {
            const QStringList now = titles(fetch(store, local(3, 14), local(3, 15)));
            return !now.contains(u"Revue de design"_s) && now.contains(u"Revue renommée"_s) == (how != u"remove");
        };
        QTRY_VERIFY_WITH_TIMEOUT(seen(), 10000);
        // One watch per folder, not one per file.
        const auto *watch = store.findChild<FolderWatch *>();
        QVERIFY(watch);
        QCOMPARE(watch->folders().size(), 2);
    }

    void eachProblemIsLoggedOnce()
    {
        const QString folder = copyFolder();
        IcsFolderStore store(folder);
        store.open();
        QTRY_VERIFY_WITH_TIMEOUT(store.status() == CalendarStore::Status::Reachable, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(titles(fetch(store, local(3, 14), local(3, 15))).contains(u"Revue de design"_s), 10000);

        // Files are read on reader threads, which log from there.
        static QMutex lock;
        static QStringList logged;
        logged.clear();
        const auto record = [](QtMsgType, const QMessageLogContext &, const QString &text) {
            const QMutexLocker locked(&lock);
            logged << text;
        };
        const QtMessageHandler previous = qInstallMessageHandler(record);
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(folder + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        const auto mentions = [](const QString &name) {
            const QMutexLocker locked(&lock);
            return std::count_if(logged.cbegin(), logged.cend(), [&](const QString &line) { return line.contains(name); });
        };
        write(u"travail/review.ics"_s, "\x01\x02 not a calendar");
        // 400,000 components in each other: refused, and the rest is read.
        write(u"profond.ics"_s, QByteArray("BEGIN:VCALENDAR\r\n").repeated(400000));
        QTRY_VERIFY_WITH_TIMEOUT(store.calendars().size() == 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(mentions(u"profond.ics"_s) > 0, 10000);
        for (int i = 0; i < 3; ++i) {
            const QStringList found = titles(fetch(store, local(3, 14), local(3, 15)));
            QVERIFY(found.contains(u"Revue de design"_s));
            QVERIFY(found.contains(u"Déjeuner"_s));
        }
        qInstallMessageHandler(previous);
        QCOMPARE(mentions(u"review.ics"_s), 1);
        QCOMPARE(mentions(u"profond.ics"_s), 1);
        QVERIFY(logged.join(u'\n').contains(u"nested"_s));

        // A file cut while its events are expanded (seen only once a window
        // is read) is named once too.
        {
            const QMutexLocker locked(&lock);
            logged.clear();
        }
        qInstallMessageHandler(record);
        write(u"secondes.ics"_s, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:s\r\nDTSTART:20260314T000000Z\r\n"
                                 "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(store.calendars().size() == 4, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(mentions(u"secondes.ics"_s) > 0, 10000);
        for (int i = 0; i < 3; ++i) {
            const QStringList found = titles(fetch(store, local(3, 14), local(3, 15)));
            QVERIFY(found.contains(u"Revue de design"_s));
            QVERIFY(!found.contains(u"Sans titre"_s));
        }
        qInstallMessageHandler(previous);
        QCOMPARE(mentions(u"secondes.ics"_s), 1);
        QVERIFY(logged.join(u'\n').contains(u"left out"_s));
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
// The calendar server and the folder, read together.
class TestCombinedCalendarStore : public QObject
{
    Q_OBJECT

private slots:
    void folderIsReadWhateverTheServerSays_data()
    {
        QTest::addColumn<CalendarStore::Status>("server");
        QTest::addColumn<bool>("serverCalendar");
        QTest::addColumn<CalendarStore::Status>("combined");
        using S = CalendarStore::Status;
        // What libecal reports on a desktop where the server cannot start:
        // reachable, and no calendar.
        QTest::newRow("no server, no calendar") << S::Reachable << false << S::Reachable;
        QTest::newRow("server with a calendar") << S::Reachable << true << S::Reachable;
        QTest::newRow("server unreachable") << S::Unreachable << false << S::Reachable;
        QTest::newRow("server connecting") << S::Connecting << false << S::Reachable;
    }

    void folderIsReadWhateverTheServerSays()
    {
        QFETCH(CalendarStore::Status, server);
        QFETCH(bool, serverCalendar);
        QFETCH(CalendarStore::Status, combined);
        auto first = std::make_unique<FakeCalendarStore>();
        auto second = std::make_unique<FakeCalendarStore>();
        FakeCalendarStore *eds = first.get();
        FakeCalendarStore *folder = second.get();
        eds->setStatus(server);
        if (serverCalendar) {
            eds->setCalendars({{u"server"_s, u"Serveur"_s, u"Compte"_s, {}}});
            eds->setEvents({{u"server"_s, [] {
                                 CalendarEvent made;
                                 made.id = u"s"_s;
                                 made.start = local(3, 14, 9);
                                 made.end = local(3, 14, 10);
                                 return made;
                             }()}});
        }
        folder->setCalendars({{u"travail.ics"_s, u"Travail"_s, u"Fichiers iCalendar"_s, {}}});
        CalendarEvent fromFolder;
        fromFolder.id = u"f"_s;
        fromFolder.start = local(3, 14, 8);
        fromFolder.end = local(3, 14, 9);
        folder->setEvents({{u"travail.ics"_s, fromFolder}});
        folder->deferred = true;

        CombinedCalendarStore store(std::move(first), std::move(second));
        QSignalSpy changed(&store, &CalendarStore::changed);
        store.open();
        QCOMPARE(eds->opened, 1);
        QCOMPARE(folder->opened, 1);
        QCOMPARE(store.status(), combined);
        QStringList ids;
        for (const CalendarInfo &calendar : store.calendars())
            ids << calendar.id;
        QCOMPARE(ids, serverCalendar ? QStringList({u"server"_s, u"travail.ics"_s}) : QStringList{u"travail.ics"_s});

        // One answer, once both stores have answered, the server's first.
        std::optional<QList<CalendarEvent>> answer;
        int answers = 0;
        store.fetchOccurrences(local(3, 14), local(3, 16), ids, [&](const QList<CalendarEvent> &events) {
            answer = events;
            ++answers;
        });
        QVERIFY(!answer);
        folder->answerPending();
        QCOMPARE(answers, 1);
        QStringList got;
        for (const CalendarEvent &event : *answer)
            got << event.id;
        QCOMPARE(got, serverCalendar && server == CalendarStore::Status::Reachable ? QStringList({u"s"_s, u"f"_s})
                                                                                : QStringList{u"f"_s});

        // Both are heard and retried.
        folder->setCalendars(folder->calendars());
        eds->setCalendars(eds->calendars());
        QCOMPARE(changed.count(), 2);
        store.retry();
        QCOMPARE(eds->retried, 1);
        QCOMPARE(folder->retried, 1);
    }

    void unreachableOnlyWhenBothAre()
    {
        auto first = std::make_unique<FakeCalendarStore>();
        auto second = std::make_unique<FakeCalendarStore>();
        FakeCalendarStore *eds = first.get();
        FakeCalendarStore *folder = second.get();
        CombinedCalendarStore store(std::move(first), std::move(second));
        eds->setStatus(CalendarStore::Status::Unreachable);
        folder->setStatus(CalendarStore::Status::Connecting);
        QCOMPARE(store.status(), CalendarStore::Status::Connecting);
        folder->setStatus(CalendarStore::Status::Unreachable);
        QCOMPARE(store.status(), CalendarStore::Status::Unreachable);
    }

    void answerAfterTheStoreIsGoneIsDropped()
    {
        auto first = std::make_unique<FakeCalendarStore>();
        auto second = std::make_unique<FakeCalendarStore>();
        FakeCalendarStore *folder = second.get();
        folder->deferred = true;
        auto store = std::make_unique<CombinedCalendarStore>(std::move(first), std::move(second));
        int answers = 0;
        store->fetchOccurrences(local(3, 14), local(3, 16), {}, [&](const QList<CalendarEvent> &) { ++answers; });
        // The pending answer's callback outlives nothing it points to.
        const QList<FakeCalendarStore::Fetch> pending = folder->fetches;
        store.reset();
        for (const FakeCalendarStore::Fetch &fetch : pending)
            fetch.done({});
        QCOMPARE(answers, 0);
    }
};

// ---------------------------------------------------------------------------
// The service on a fake store, in virtual time.
class TestCalendarService : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::optional<ManualClock> m_clock;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<CalendarService> m_service;
    FakeCalendarStore *m_store = nullptr;
    QStringList m_desktopLog;
    QList<CalendarEvent> m_posted;

    static CalendarEvent event(const QString &id, const QDateTime &start, const QDateTime &end, bool allDay = false,
                               const QString &link = {})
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
        m_settings = std::make_unique<TestSettings>();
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
        // The stranger's signal and the going to sleep did nothing: once
        // both are handled the count is the same.
        send(logind, true);
        QVERIFY(busRoundTrip(stranger));
        QVERIFY(busRoundTrip(logind));
        QCOMPARE(m_store->fetches.size(), fetches + 1);
        logind.unregisterService(u"org.freedesktop.login1"_s);
        QDBusConnection::disconnectFromBus(u"stranger"_s);
        QDBusConnection::disconnectFromBus(u"logind"_s);
    }

    void joinOpensTheMeetingLink()
    {
        const QString link = u"https://meet.google.com/abc-defg-hij"_s;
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

// The calendar server's sources as its registry publishes them: which are
// enabled calendars, with what title, colour and account.
class TestEdsSources : public QObject
{
    Q_OBJECT

    using Objects = ObjectManagerMirror::Objects;

    static QString source(const QString &lines, bool calendar = true, const QString &color = u"#30d158"_s)
    {
        QString data = u"[Data Source]\n"_s + lines + u"\n"_s;
        if (calendar)
            data += u"\n[Calendar]\nBackendName=local\n"_s + (color.isNull() ? QString() : u"Color="_s + color + u"\n"_s);
        return data;
    }

    static void add(Objects &objects, const QString &uid, const QVariant &data,
                    const QString &interface = QString::fromLatin1(EdsSources::sourceInterface))
    {
        objects.insert(u"/org/gnome/evolution/dataserver/SourceManager/Source_"_s + QString::number(objects.size()),
                       {{interface, {{u"UID"_s, uid}, {u"Data"_s, data}}}});
    }

private slots:
    void enabledCalendars_data()
    {
        QTest::addColumn<Objects>("objects");
        // "id|title|colour|account", in the order given.
        QTest::addColumn<QStringList>("calendars");

        Objects objects;
        add(objects, u"account"_s, source(u"DisplayName=Account\nDisplayName[fr]=Compte"_s, false));
        add(objects, u"work"_s, source(u"DisplayName=Work\nDisplayName[de]=Arbeit\nDisplayName[fr]=Travail\nParent=account"_s));
        add(objects, u"home"_s, source(u"DisplayName=Maison\nParent=account"_s, true, u"#0a84ff"_s));
        QTest::newRow("French name, account, sorted")
            << objects << QStringList{u"home|Maison|#0a84ff|Compte"_s, u"work|Travail|#30d158|Compte"_s};

        Objects disabled = objects;
        add(disabled, u"off"_s, source(u"DisplayName=Éteint\nEnabled=false\nParent=account"_s));
        add(disabled, u"closed"_s, source(u"DisplayName=Fermé\nEnabled=false"_s, false));
        add(disabled, u"under-closed"_s, source(u"DisplayName=Dessous\nParent=closed"_s));
        add(disabled, u"deep"_s, source(u"DisplayName=Profond\nParent=under-closed"_s));
        add(disabled, u"unreadable"_s, source(u"DisplayName=Illisible\nEnabled=peut-être"_s));
        QTest::newRow("disabled, or a parent disabled")
            << disabled
            << QStringList{u"unreadable|Illisible|#30d158|"_s, u"home|Maison|#0a84ff|Compte"_s,
                           u"work|Travail|#30d158|Compte"_s};

        Objects loop;
        add(loop, u"a"_s, source(u"DisplayName=A\nParent=b"_s));
        add(loop, u"b"_s, source(u"DisplayName=B\nParent=a"_s));
        add(loop, u"self"_s, source(u"DisplayName=Soi\nParent=self"_s));
        add(loop, u"orphan"_s, source(u"DisplayName=Orphelin\nParent=gone"_s));
        QTest::newRow("parent loop, unknown parent") << loop << QStringList{u"orphan|Orphelin|#30d158|"_s};

        Objects colours;
        add(colours, u"none"_s, source(u"DisplayName=Sans"_s, true, QString()));
        add(colours, u"bad"_s, source(u"DisplayName=Mauvaise"_s, true, u"vert pomme"_s));
        add(colours, u"empty"_s, source(u"DisplayName=Vide"_s, true, u""_s));
        add(colours, u"named"_s, source(u"DisplayName=Nommée"_s, true, u"red"_s));
        QTest::newRow("colour invalid or missing")
            << colours << QStringList{u"bad|Mauvaise||"_s, u"named|Nommée|#ff0000|"_s, u"none|Sans||"_s, u"empty|Vide||"_s};

        Objects odd = objects;
        add(odd, u"text"_s, u"ce n'est pas un fichier de clés [[["_s);
        add(odd, u"nogroup"_s, u"[Calendar]\nColor=#ffffff\n"_s);
        add(odd, u"number"_s, 42);
        add(odd, u"other-interface"_s, source(u"DisplayName=Autre"_s), u"org.example.Other"_s);
        add(odd, QString(), source(u"DisplayName=Sans UID"_s));
        QTest::newRow("not a source")
            << odd << QStringList{u"home|Maison|#0a84ff|Compte"_s, u"work|Travail|#30d158|Compte"_s};
    }

    void enabledCalendars()
    {
        QFETCH(Objects, objects);
        QFETCH(QStringList, calendars);
        QStringList got;
        for (const CalendarInfo &info : EdsSources::enabledCalendars(objects))
            got.append(QStringList{info.id, info.title, info.color.isValid() ? info.color.name() : QString(),
                                   info.source}
                           .join(u'|'));
        QCOMPARE(got, calendars);
    }

    void parse()
    {
        const std::optional<EdsSources::Source> work = EdsSources::parse(
            u"work"_s, "[Data Source]\nDisplayName=Work\nDisplayName[fr]=Travail\nParent=account\n\n[Calendar]\n");
        QVERIFY(work);
        QCOMPARE(work->uid, u"work"_s);
        QCOMPARE(work->displayName, u"Travail"_s);
        QCOMPARE(work->parent, u"account"_s);
        QVERIFY(work->enabled);
        QVERIFY(work->isCalendar);
        QVERIFY(!work->color.isValid());
        QVERIFY(!EdsSources::parse(QString(), "[Data Source]\nDisplayName=Sans UID\n"));
        QVERIFY(!EdsSources::parse(u"x"_s, "[Calendar]\nColor=#ffffff\n"));
        QVERIFY(!EdsSources::parse(u"x"_s, "\xff\xfe not a key file"));
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestIcalOccurrences, TestRealWorldFiles, TestHostileFiles, TestOccurrenceTimes,
               TestMeetingLinks,
               TestIcsFolderStore, TestCombinedCalendarStore, TestCalendarService, TestEdsSources)

#include "tst_Calendar.moc"
