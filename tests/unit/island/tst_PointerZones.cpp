#include "island/PointerZones.h"

#include <QTest>

// Zones around a 180 × 32 collapsed island (x 870…1050, y 0…32 on a 1920-wide
// screen) and a 470 × 182 expanded one (x 725…1195, y 0…182). y grows
// downwards: "below" the island is a larger y.
class TestPointerZones : public QObject
{
    Q_OBJECT

private:
    static QRectF screen() { return QRectF(0, 0, 1920, 1080); }

private Q_SLOTS:
    void islandRect_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("centred on the top edge") << screen() << QSizeF(180, 32) << QRectF(870, 0, 180, 32);
        QTest::newRow("second screen to the right") << QRectF(1920, 0, 1280, 800) << QSizeF(150, 24)
                                                    << QRectF(2485, 0, 150, 24);
        QTest::newRow("screen below another") << QRectF(0, 1080, 1920, 1080) << QSizeF(180, 32)
                                              << QRectF(870, 1080, 180, 32);
        QTest::newRow("odd width keeps halves") << QRectF(0, 0, 1512, 982) << QSizeF(181, 32)
                                                << QRectF(665.5, 0, 181, 32);
        QTest::newRow("no screen yet") << QRectF() << QSizeF(180, 32) << QRectF();
    }
    void islandRect()
    {
        QFETCH(QRectF, screen);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, expected);
        QCOMPARE(PointerZones::islandRect(screen, size), expected);
    }

    // "inside": over the island; "near": in range but not inside; "out".
    void rangeZones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("expected");

        const QString hover = QStringLiteral("hover");
        const QString drop = QStringLiteral("drop");
        const QString in = QStringLiteral("inside"), near = QStringLiteral("near"), out = QStringLiteral("out");

        QTest::newRow("hover: on the island") << hover << false << QPointF(960, 16) << in;
        QTest::newRow("hover: 3 left of the left edge") << hover << false << QPointF(867, 10) << in;
        QTest::newRow("hover: 4 left (the margin, inclusive)") << hover << false << QPointF(866, 10) << in;
        QTest::newRow("hover: 5 left") << hover << false << QPointF(865, 10) << out;
        QTest::newRow("hover: 4 right of the right edge") << hover << false << QPointF(1054, 10) << in;
        QTest::newRow("hover: 5 right") << hover << false << QPointF(1055, 10) << out;
        QTest::newRow("hover: 2 below the bottom edge") << hover << false << QPointF(900, 34) << in;
        QTest::newRow("hover: 3 below") << hover << false << QPointF(900, 35) << out;
        QTest::newRow("hover: on the top edge") << hover << false << QPointF(900, 0) << in;
        QTest::newRow("hover: 6 above the top edge") << hover << false << QPointF(900, -6) << in;
        QTest::newRow("hover: 7 above") << hover << false << QPointF(900, -7) << near;
        QTest::newRow("hover: far above stays in range") << hover << false << QPointF(900, -500) << near;
        QTest::newRow("hover: below the screen corner") << hover << false << QPointF(10, 500) << out;
        QTest::newRow("expanded: 10 left") << hover << true << QPointF(715, 50) << in;
        QTest::newRow("expanded: 11 left") << hover << true << QPointF(714, 50) << out;
        QTest::newRow("expanded: 10 right") << hover << true << QPointF(1205, 50) << in;
        QTest::newRow("expanded: 11 right") << hover << true << QPointF(1206, 50) << out;
        QTest::newRow("expanded: 10 below") << hover << true << QPointF(900, 192) << in;
        QTest::newRow("expanded: 11 below") << hover << true << QPointF(900, 193) << out;

        QTest::newRow("drop: 28 left") << drop << false << QPointF(842, 10) << in;
        QTest::newRow("drop: 29 left") << drop << false << QPointF(841, 10) << out;
        QTest::newRow("drop: 28 right") << drop << false << QPointF(1078, 10) << in;
        QTest::newRow("drop: 29 right") << drop << false << QPointF(1079, 10) << out;
        QTest::newRow("drop: 28 below") << drop << false << QPointF(900, 60) << in;
        QTest::newRow("drop: 29 below") << drop << false << QPointF(900, 61) << out;
        QTest::newRow("drop: 6 above") << drop << false << QPointF(900, -6) << in;
        QTest::newRow("drop: 7 above") << drop << false << QPointF(900, -7) << near;
    }
    void rangeZones()
    {
        QFETCH(QString, zone);
        QFETCH(bool, expanded);
        QFETCH(QPointF, point);
        QFETCH(QString, expected);

        const QRectF island = expanded ? QRectF(725, 0, 470, 182) : QRectF(870, 0, 180, 32);
        const PointerZones::Hit hit = zone == QLatin1String("hover") ? PointerZones::hover(point, island, expanded)
                                                                     : PointerZones::dropRange(point, island);
        const QString got = hit.inside ? QStringLiteral("inside") : hit.inRange ? QStringLiteral("near") : QStringLiteral("out");
        QCOMPARE(got, expected);
    }

    // The catch zone and the drop-end box keep their left and bottom edges
    // and leave out their right and top edges.
    void boxes_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("expected");

        const QString catchZone = QStringLiteral("catch");
        const QString endBox = QStringLiteral("end");

        QTest::newRow("catch: 60 left of the island") << catchZone << QPointF(810, 10) << true;
        QTest::newRow("catch: 80 left") << catchZone << QPointF(790, 10) << false;
        QTest::newRow("catch: 80 right") << catchZone << QPointF(1130, 10) << false;
        QTest::newRow("catch: 40 below") << catchZone << QPointF(960, 72) << true;
        QTest::newRow("catch: 50 below") << catchZone << QPointF(960, 82) << false;
        QTest::newRow("catch: left edge is in") << catchZone << QPointF(800, 10) << true;
        QTest::newRow("catch: just past the left edge") << catchZone << QPointF(799.5, 10) << false;
        QTest::newRow("catch: right edge is out") << catchZone << QPointF(1120, 10) << false;
        QTest::newRow("catch: just inside the right edge") << catchZone << QPointF(1119.5, 10) << true;
        QTest::newRow("catch: bottom edge is in") << catchZone << QPointF(960, 78) << true;
        QTest::newRow("catch: just past the bottom edge") << catchZone << QPointF(960, 78.5) << false;
        QTest::newRow("catch: top edge is out") << catchZone << QPointF(960, -6) << false;
        QTest::newRow("catch: just inside the top edge") << catchZone << QPointF(960, -5.5) << true;

        QTest::newRow("end: on the island") << endBox << QPointF(960, 16) << true;
        QTest::newRow("end: left edge is in") << endBox << QPointF(842, 10) << true;
        QTest::newRow("end: just past the left edge") << endBox << QPointF(841.5, 10) << false;
        QTest::newRow("end: right edge is out") << endBox << QPointF(1078, 10) << false;
        QTest::newRow("end: just inside the right edge") << endBox << QPointF(1077.5, 10) << true;
        QTest::newRow("end: bottom edge is in") << endBox << QPointF(960, 60) << true;
        QTest::newRow("end: just past the bottom edge") << endBox << QPointF(960, 60.5) << false;
        QTest::newRow("end: top edge is out") << endBox << QPointF(960, -28) << false;
        QTest::newRow("end: just inside the top edge") << endBox << QPointF(960, -27.5) << true;
    }
    void boxes()
    {
        QFETCH(QString, zone);
        QFETCH(QPointF, point);
        QFETCH(bool, expected);
        const QRectF island(870, 0, 180, 32);
        const bool got = zone == QLatin1String("catch") ? PointerZones::inCatchZone(point, island)
                                                        : PointerZones::inDropEndBox(point, island);
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestPointerZones)
#include "tst_PointerZones.moc"
