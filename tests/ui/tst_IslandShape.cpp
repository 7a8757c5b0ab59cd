#include "ViewHarness.h"
#include "island/views/IslandShape.h"

#include <QQuickItem>
#include <QtTest>

class tst_IslandShape : public QObject
{
    Q_OBJECT

private slots:
    void effectiveRadii_data();
    void effectiveRadii();
    void outlineFollowsTheRadii();
    void hitShape_data();
    void hitShape();
    void drawsBlackInsideAndNothingInTheCorners();
    void emptyRectDrawsNothing();
};

void tst_IslandShape::effectiveRadii_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("bottom");
    QTest::addColumn<qreal>("expectedTop");
    QTest::addColumn<qreal>("expectedBottom");

    QTest::newRow("compact 296x32") << QSizeF(296, 32) << 6.0 << 14.0 << 6.0 << 14.0;
    QTest::newRow("notch 180x32") << QSizeF(180, 32) << 6.0 << 10.0 << 6.0 << 10.0;
    QTest::newRow("expanded 470x182") << QSizeF(470, 182) << 12.0 << 32.0 << 12.0 << 32.0;
    QTest::newRow("narrow 40x32: quarter width, half body") << QSizeF(40, 32) << 12.0 << 32.0 << 10.0 << 10.0;
    QTest::newRow("flat 100x10: half height, height minus top") << QSizeF(100, 10) << 12.0 << 32.0 << 5.0 << 5.0;
    QTest::newRow("no radii: plain rectangle") << QSizeF(100, 40) << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty width") << QSizeF(0, 40) << 12.0 << 32.0 << 0.0 << 0.0;
    QTest::newRow("empty height") << QSizeF(100, 0) << 12.0 << 32.0 << 0.0 << 0.0;
}

void tst_IslandShape::effectiveRadii()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, top);
    QFETCH(qreal, bottom);
    const auto r = IslandShape::effectiveRadii(QRectF(QPointF(0, 0), size), top, bottom);
    QFETCH(qreal, expectedTop);
    QFETCH(qreal, expectedBottom);
    QCOMPARE(r.top, expectedTop);
    QCOMPARE(r.bottom, expectedBottom);
    // The sides always run downwards.
    if (!size.isEmpty())
        QVERIFY(r.top <= size.height() - r.bottom);
}

void tst_IslandShape::outlineFollowsTheRadii()
{
    // 296 x 32 with 6 / 14: the body is inset by 6 on each side, the top edge
    // spans the full width.
    const QPainterPath p = IslandShape::path(QRectF(0, 0, 296, 32), 6, 14);
    QCOMPARE(p.elementCount(), 1 + 3 + 1 + 3 + 1 + 3 + 1 + 3 + 1);
    QCOMPARE(QPointF(p.elementAt(0)), QPointF(0, 0));
    // Left shoulder: controls (0.45t, 0) and (t, 0.55t), end (t, t).
    QCOMPARE(QPointF(p.elementAt(1)), QPointF(2.7, 0));
    QCOMPARE(QPointF(p.elementAt(2)), QPointF(6, 3.3));
    QCOMPARE(QPointF(p.elementAt(3)), QPointF(6, 6));
    QCOMPARE(QPointF(p.elementAt(4)), QPointF(6, 18));
    // Bottom-left corner ends on the bottom edge, b further in.
    QCOMPARE(QPointF(p.elementAt(7)), QPointF(20, 32));
    QCOMPARE(QPointF(p.elementAt(8)), QPointF(276, 32));
    QCOMPARE(QPointF(p.elementAt(11)), QPointF(290, 18));
    QCOMPARE(QPointF(p.elementAt(12)), QPointF(290, 6));
    QCOMPARE(QPointF(p.elementAt(15)), QPointF(296, 0));
    QCOMPARE(p.boundingRect(), QRectF(0, 0, 296, 32));
}

void tst_IslandShape::hitShape_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    // 470 x 182 with 12 / 32 (the expanded island).
    QTest::newRow("centre") << QPointF(235, 91) << true;
    QTest::newRow("under the top edge, in the left shoulder") << QPointF(8, 2) << true;
    QTest::newRow("beside the left shoulder") << QPointF(5, 4) << false;
    QTest::newRow("beside the right shoulder") << QPointF(468, 10) << false;
    QTest::newRow("left side, inside the inset") << QPointF(13, 100) << true;
    QTest::newRow("left of the left side") << QPointF(11, 100) << false;
    QTest::newRow("below the bottom-left corner") << QPointF(15, 179) << false;
    QTest::newRow("below the bottom-right corner") << QPointF(455, 179) << false;
    QTest::newRow("bottom edge in the middle") << QPointF(235, 181) << true;
}

void tst_IslandShape::hitShape()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    IslandShape shape;
    shape.setSize(QSizeF(470, 182));
    shape.setTopRadius(12);
    shape.setBottomRadius(32);
    QCOMPARE(shape.contains(point), inside);
}

void tst_IslandShape::drawsBlackInsideAndNothingInTheCorners()
{
    ViewHarness h;
    QQuickItem *item = h.load("import Orvo\nIslandShape { width: 470; height: 182; topRadius: 12; bottomRadius: 32 }");
    QVERIFY2(item, qPrintable(h.errors()));
    const QImage image = h.grab(item, 2);
    ViewHarness::save(image, QStringLiteral("islandshape-expanded"));
    QCOMPARE(image.size(), QSize(940, 364));
    struct Probe { QPoint at; QColor colour; };
    const QColor black(0, 0, 0, 255), clear(0, 0, 0, 0);
    const Probe probes[] = {
        {{470, 182}, black},   // middle
        {{16, 3}, black},      // the top edge runs into the shoulder
        {{4, 30}, clear},      // beside the left shoulder
        {{934, 30}, clear},    // beside the right shoulder
        {{30, 200}, black},    // left side, inside
        {{20, 200}, clear},    // left of the side
        {{28, 360}, clear},    // below the bottom-left corner
        {{910, 360}, clear},   // below the bottom-right corner
        {{470, 362}, black},   // bottom edge
    };
    for (const Probe &p : probes)
        QVERIFY2(near(image.pixel(p.at), p.colour, 12),
                 qPrintable(QStringLiteral("at %1,%2: %3").arg(p.at.x()).arg(p.at.y()).arg(describe(image.pixel(p.at)))));
}

void tst_IslandShape::emptyRectDrawsNothing()
{
    IslandShape shape;
    shape.setSize(QSizeF(0, 32));
    QVERIFY(!shape.contains(QPointF(0, 0)));
}

QTEST_MAIN(tst_IslandShape)
#include "tst_IslandShape.moc"
