// Decodes one file through BoundedImage in a process of its own and says
// what it cost, so a test can judge the decode's real memory (the peak
// resident size of a fresh process), not only the pixels it counted.
//   bounded_image_probe <file> <max pixels> <box side> [cover]
// prints: outcome width height rss-before-KiB peak-KiB milliseconds
#include "shared/BoundedImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>

#include <cstdio>

namespace {

// A field of /proc/self/status, in KiB; -1 when absent.
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    BoundedImage::Budget budget;
    budget.maxBytes = 64 * 1024 * 1024;
    budget.maxPixels = QByteArray(argv[2]).toLongLong();
    const int side = QByteArray(argv[3]).toInt();
    budget.box = QSize(side, side);
    if (argc > 4 && QByteArray(argv[4]) == "cover")
        budget.fit = Qt::KeepAspectRatioByExpanding;
    // Every format plugin loaded first, then the high-water mark reset
    // (the kernel's clear_refs), so only the decode is measured.
    QImageReader::supportedImageFormats();
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    const long before = statusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
    const qint64 took = clock.elapsed();
    const long peak = statusKiB("VmHWM");
    std::printf("%d %d %d %ld %ld %lld\n", int(result.outcome), result.image.width(), result.image.height(), before,
                peak, static_cast<long long>(took));
    return 0;
}
