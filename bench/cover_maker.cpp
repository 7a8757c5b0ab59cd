// Album covers for the memory bench (bench/memory-cost.sh): one JPEG per
// folder given, each of its own colours and pattern, at the size players and
// tag editors commonly embed (1200 px square unless told).
//   cover_maker <size> <folder>…   writes <folder>/cover.jpg
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: cover_maker <size> <folder>...\n");
        return 2;
    }
    const int size = args.at(1).toInt();
    for (int i = 2; i < args.size(); ++i) {
        QImage cover(size, size, QImage::Format_RGB32);
        QPainter painter(&cover);
        QLinearGradient gradient(0, 0, size, size);
        gradient.setColorAt(0, QColor::fromHsv((i * 47) % 360, 200, 220));
        gradient.setColorAt(1, QColor::fromHsv((i * 47 + 120) % 360, 180, 90));
        painter.fillRect(cover.rect(), gradient);
        // Circles of varied sizes, so that no two covers compress alike.
        painter.setPen(Qt::NoPen);
        for (int c = 0; c < 24; ++c) {
            painter.setBrush(QColor::fromHsv((i * 31 + c * 17) % 360, 160, 255, 120));
            const int r = size / 20 + (c * 37 + i * 11) % (size / 5);
            painter.drawEllipse(QPoint((c * 131 + i * 53) % size, (c * 89 + i * 29) % size), r, r);
        }
        painter.end();
        if (!cover.save(args.at(i) + QStringLiteral("/cover.jpg"), "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s/cover.jpg\n", qPrintable(args.at(i)));
            return 1;
        }
    }
    return 0;
}
