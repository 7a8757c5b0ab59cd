// The folder of calendar files at the size of a heavy user's synchronised
// calendars: N event files in one sub-folder (the layout vdirsyncer and
// similar clients write). Measures the main thread while the folder is
// first read, while one file is rewritten and while a sync client rewrites
// every file: its longest turn of the event loop in CPU time (what the store
// makes it do, whatever the machine's load) and in wall time (a 1 ms timer's
// longest gap, which the machine's load also lengthens: the idle loop's
// figure is printed beside it), and the resident memory the store adds.
#include "services/calendar/IcsFolderStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QByteArray ical(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// One event in ten repeats weekly since a year before; the others are
// single events spread over the year around today.
QByteArray eventFile(int i, const QDateTime &day)
{
    const QDateTime start = day.addSecs(i % 600 * 60).addDays(i % 10 == 0 ? -364 : i % 365 - 182);
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvo bench//FR\r\nBEGIN:VEVENT\r\nUID:bench-"
        + QByteArray::number(i) + "\r\nSUMMARY:Réunion " + QByteArray::number(i)
        + "\r\nDESCRIPTION:Ordre du jour, points ouverts, décisions et suites à donner.\r\nDTSTART:" + ical(start)
        + "\r\nDTEND:" + ical(start.addSecs(1800)) + "\r\n";
    if (i % 10 == 0)
        text += "RRULE:FREQ=WEEKLY\r\n";
    return text + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

qint64 threadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The longest turn of the main thread's loop, in microseconds.
struct Stall {
    qint64 cpu = 0;
    qint64 wall = 0;
    Stall &operator|=(const Stall &other)
    {
        cpu = std::max(cpu, other.cpu);
        wall = std::max(wall, other.wall);
        return *this;
    }
};

Stall runUntil(const std::function<bool()> &done, int limitMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    Stall longest;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        longest.wall = std::max(longest.wall, now - last);
        last = now;
    });
    tick.start(1);
    while (!done() && clock.elapsed() < limitMs) {
        const qint64 before = threadCpuMicros();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest.cpu = std::max(longest.cpu, threadCpuMicros() - before);
    }
    return longest;
}

double ms(qint64 micros)
{
    return double(micros) / 1000.0;
}

} // namespace

// The files that took the reader down or held it, one of each: how long the
// folder takes to read, and the longest main-thread turn.
int readHostileFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("calendars"));
    QDir().mkpath(folder);
    const auto write = [&](const char *name, const QByteArray &text) {
        QFile file(folder + u'/' + QLatin1StringView(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    };
    const auto calendar = [](const QByteArray &inside) -> QByteArray {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + inside + "END:VCALENDAR\r\n";
    };
    const auto event = [](const QByteArray &uid, const QByteArray &lines) -> QByteArray {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
    };
    const auto zone = [&](const QByteArray &rule) -> QByteArray {
        return calendar("BEGIN:VTIMEZONE\r\nTZID:Fast\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:" + rule
                        + "\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                        + event("z", "DTSTART;TZID=Fast:20260314T100000\r\n"));
    };
    write("nested.ics", QByteArray("BEGIN:VEVENT\r\n").repeated(400000));
    write("minutely-zone.ics", zone("FREQ=MINUTELY"));
    write("secondly-zone.ics", zone("FREQ=SECONDLY"));
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    write("year-26.ics", calendar(event("old", "DTSTART:00260314T100000Z\r\nRRULE:FREQ=DAILY\r\n")));
    write("every-second.ics", calendar(event("s", "DTSTART:" + today + "T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")));
    write("three.ics", calendar(event("a", "DTSTART:00260314T100000Z\r\nRRULE:FREQ=SECONDLY\r\n")
                                + event("b", "DTSTART:00260314T100000Z\r\nRRULE:FREQ=SECONDLY;COUNT=999999999\r\n")
                                + event("c", "DTSTART:" + today + "T000000Z\r\nRRULE:FREQ=SECONDLY\r\n")));

    IcsFolderStore store(folder);
    bool changed = false;
    QObject::connect(&store, &CalendarStore::changed, [&] { changed = true; });
    QElapsedTimer clock;
    clock.start();
    store.open();
    Stall stall = runUntil([&] { return changed; });
    QStringList ids;
    for (const CalendarInfo &info : store.calendars())
        ids << info.id;
    bool answered = false;
    qsizetype events = 0;
    const QDateTime from(QDate::currentDate(), QTime(0, 0));
    store.fetchOccurrences(from, from.addDays(2), ids, [&](const QList<CalendarEvent> &found) {
        events = found.size();
        answered = true;
    });
    stall |= runUntil([&] { return answered; });
    std::printf("hostile folder (%lld files): read in %lld ms, %lld events; longest main-thread turn %.2f ms CPU\n",
                qint64(ids.size()), clock.elapsed(), qint64(events), ms(stall.cpu));
    return 0;
}

// 60 hostile files (or as many as the second argument says) beside 60 good
// ones, the hostile ones first in name order: how long until every good event is shown (the store announces the
// files that take long once they are read), how long until all are read.
int readMixedFolder(int hostileCount)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("calendars"));
    QDir().mkpath(folder);
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(folder + u'/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    };
    const auto event = [](const QByteArray &uid, const QByteArray &lines) -> QByteArray {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
    };
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    for (int i = 0; i < hostileCount; ++i) {
        QByteArray inside;
        const QByteArray n = QByteArray::number(i);
        switch (i % 4) {
        case 0: // every second, a few of them
            for (int k = 0; k < 5; ++k)
                inside += event("s" + n + "-" + QByteArray::number(k), "DTSTART:" + today + "T000000Z\r\nRRULE:FREQ=SECONDLY\r\n");
            break;
        case 1: // steps libical finds only after long searches, counted from year 26
            for (int k = 0; k < 5; ++k)
                inside += event("c" + n + "-" + QByteArray::number(k),
                                "DTSTART:00260314T100000Z\r\nRRULE:FREQ=SECONDLY;BYMINUTE=1,2;COUNT=999999999\r\n");
            break;
        case 2: // dates that do not exist
            inside += event("d" + n, "DTSTART:20250157T130000Z\r\nRRULE:FREQ=HOURLY\r\n");
            inside += event("m" + n, "DTSTART:20261301T100000Z\r\nRRULE:FREQ=MINUTELY\r\n");
            break;
        default: // a thousand series counted from 1900
            for (int k = 0; k < 1000; ++k)
                inside += event("n" + n + "-" + QByteArray::number(k),
                                "DTSTART:19000101T000000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0,30;COUNT=100000000\r\n");
            break;
        }
        write(QStringLiteral("a-hostile-%1.ics").arg(i, 2, 10, QLatin1Char('0')),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + inside + "END:VCALENDAR\r\n");
    }
    for (int i = 0; i < 60; ++i) {
        const QDateTime start(QDate::currentDate(), QTime(8 + i % 10, i % 60));
        write(QStringLiteral("b-good-%1.ics").arg(i, 2, 10, QLatin1Char('0')),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                  + event("good-" + QByteArray::number(i), "DTSTART:" + ical(start) + "\r\nDTEND:"
                                                                + ical(start.addSecs(1800)) + "\r\n")
                  + "END:VCALENDAR\r\n");
    }

    IcsFolderStore store(folder);
    int changes = 0;
    QObject::connect(&store, &CalendarStore::changed, [&] { ++changes; });
    QElapsedTimer clock;
    clock.start();
    store.open();
    const QDateTime from(QDate::currentDate(), QTime(0, 0));
    qint64 allGood = -1;
    qint64 lastChange = 0;
    qsizetype events = 0;
    int seen = 0;
    Stall stall;
    // Reads as the service does: once at first, then at each announcement.
    while (clock.elapsed() < 60000) {
        stall |= runUntil([&] { return changes > seen; }, 15000);
        if (changes == seen)
            break; // nothing more to come
        seen = changes;
        lastChange = clock.elapsed();
        QStringList ids;
        for (const CalendarInfo &info : store.calendars())
            ids << info.id;
        bool answered = false;
        int good = 0;
        store.fetchOccurrences(from, from.addDays(2), ids, [&](const QList<CalendarEvent> &found) {
            events = found.size();
            for (const CalendarEvent &e : found)
                good += e.title.startsWith(QLatin1String("good-"));
            answered = true;
        });
        stall |= runUntil([&] { return answered; });
        if (good == 60 && allGood < 0)
            allGood = clock.elapsed();
    }
    std::printf("%d hostile + 60 good files: every good event shown after %lld ms; last file announced after "
                "%lld ms; %lld events in the end; longest main-thread turn %.2f ms CPU\n",
                hostileCount, allGood, lastChange, qint64(events), ms(stall.cpu));
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "hostile") == 0)
        return readHostileFolder();
    if (argc > 1 && qstrcmp(argv[1], "mixed") == 0)
        return readMixedFolder(argc > 2 ? atoi(argv[2]) : 60);
    const int count = argc > 1 ? atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("calendars"));
    const QString synced = folder + QStringLiteral("/synchro/");
    QDir().mkpath(synced);
    const QDateTime today(QDate::currentDate(), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        QFile file(synced + QString::number(i) + QStringLiteral(".ics"));
        file.open(QIODevice::WriteOnly);
        file.write(eventFile(i, today));
    }
    QElapsedTimer idle;
    idle.start();
    const Stall baseline = runUntil([&] { return idle.elapsed() > 2000; });
    const qint64 before = residentKiB();

    IcsFolderStore store(folder);
    int changes = 0;
    QObject::connect(&store, &CalendarStore::changed, [&] { ++changes; });
    const QDateTime from(QDate::currentDate(), QTime(0, 0));
    const QDateTime to = from.addDays(2);
    qsizetype events = 0;
    // Waits for the store's announcement, then reads today and tomorrow as
    // the service does; the time it took and the longest turn.
    const auto measure = [&](const std::function<void()> &change, qint64 *took) {
        changes = 0;
        QElapsedTimer clock;
        change();
        clock.start();
        Stall stall = runUntil([&] { return changes > 0; });
        bool answered = false;
        QStringList ids;
        for (const CalendarInfo &info : store.calendars())
            ids << info.id;
        store.fetchOccurrences(from, to, ids, [&](const QList<CalendarEvent> &found) {
            events = found.size();
            answered = true;
        });
        stall |= runUntil([&] { return answered; });
        *took = clock.elapsed();
        return stall;
    };

    qint64 firstMs = 0;
    const Stall first = measure([&] { store.open(); }, &firstMs);
    const qint64 after = residentKiB();

    qint64 oneMs = 0;
    const Stall one = measure(
        [&] {
            QFile file(synced + QStringLiteral("1.ics"));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(eventFile(1, today.addSecs(60)));
        },
        &oneMs);

    qint64 allMs = 0;
    const Stall all = measure(
        [&] {
            for (int i = 0; i < count; ++i) {
                const QString target = synced + QString::number(i) + QStringLiteral(".ics");
                QFile aside(target + QStringLiteral(".tmp"));
                aside.open(QIODevice::WriteOnly);
                aside.write(eventFile(i, today));
                aside.close();
                ::rename(QFile::encodeName(aside.fileName()).constData(), QFile::encodeName(target).constData());
            }
        },
        &allMs);

    std::printf("%d files, %lld events today and tomorrow, memory +%lld KiB\n"
                "  first read    %5lld ms; longest main-thread turn %6.2f ms CPU, %6.2f ms wall\n"
                "  one rewritten %5lld ms; longest main-thread turn %6.2f ms CPU, %6.2f ms wall\n"
                "  all rewritten %5lld ms; longest main-thread turn %6.2f ms CPU, %6.2f ms wall\n"
                "  idle loop, the machine's load alone:             %6.2f ms CPU, %6.2f ms wall\n",
                count, qint64(events), after - before, firstMs, ms(first.cpu), ms(first.wall), oneMs, ms(one.cpu),
                ms(one.wall), allMs, ms(all.cpu), ms(all.wall), ms(baseline.cpu), ms(baseline.wall));
    return 0;
}
