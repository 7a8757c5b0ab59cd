// Runs the real helper chain with the scripted fake framework, makes it write
// a given number of state lines (a 300 KB artwork that changes every 50
// lines, so full artworks go out too) and prints the child's resident memory
// along the way. Usage: tavric_rss_driver [lines]

#include "HelperChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>

#include <cstdio>

namespace {

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qsizetype wanted = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000;

    HelperChild child(HelperChild::Framework::Fake);
    child.setInitialState({{QStringLiteral("info"), QJsonObject{{QStringLiteral("kMRMediaRemoteNowPlayingInfoTitle"), QStringLiteral("Titre")}}},
                           {QStringLiteral("playing"), true}});
    child.setKeepLines(false); // count them only
    if (!child.start() || !child.waitForLines(2, 5000)) {
        std::fprintf(stderr, "the helper did not start\n");
        return 1;
    }
    // One notification every 85 ms: each gives one coalesced read (80 ms).
    child.control({{QStringLiteral("op"), QStringLiteral("pulse")},
                   {QStringLiteral("count"), int(wanted * 2)},
                   {QStringLiteral("periodMs"), 85},
                   {QStringLiteral("artworkBytes"), 300 * 1024},
                   {QStringLiteral("changeEvery"), 50}});

    std::printf("state lines  resident KiB\n");
    std::printf("%11d  %12lld\n", 1, residentKiB(child.pid()));
    std::fflush(stdout);
    qsizetype nextMark = 100;
    qint64 atThousand = -1;
    while (nextMark <= wanted) {
        const int timeoutMs = int(qMin<qsizetype>(nextMark + 1 - child.lineCount(), 100000)) * 200 + 10000;
        if (!child.waitForLines(nextMark + 1, timeoutMs)) {
            std::fprintf(stderr, "the helper stopped writing after %lld lines\n", qlonglong(child.lineCount() - 1));
            return 1;
        }
        const qint64 rss = residentKiB(child.pid());
        std::printf("%11lld  %12lld\n", qlonglong(nextMark), rss);
        std::fflush(stdout);
        if (nextMark == 1000)
            atThousand = rss;
        if (nextMark == wanted && atThousand > 0)
            std::printf("growth from line 1000 to line %lld: %lld KiB\n", qlonglong(wanted), rss - atThousand);
        nextMark = nextMark < 1000 ? nextMark * 10 : nextMark + 1000;
    }
    child.closeInput();
    child.waitForExit(3000);
    return 0;
}
