#include "design/ArtworkView.h"
#include "design/BatteryGlyph.h"
#include "design/Brand.h"
#include "design/BrandBlob.h"
#include "design/ClawdMascot.h"
#include "design/CodexLogo.h"
#include "design/Color.h"
#include "design/Fonts.h"
#include "design/ProgressRing.h"
#include "design/SymbolImage.h"
#include "design/SymbolImageProvider.h"
#include "design/Symbol.h"

#include <QPainter>
#include <QtTest>

namespace {

bool near(const QPointF &a, const QPointF &b) { return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3; }
bool near(const QRectF &a, const QRectF &b) { return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight()); }

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool opaqueTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

class TestDesignGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Fonts::load()); }

    void mascotFitsItsGrid_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<qreal>("unit");
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("wide box: centred across") << QSizeF(32, 10) << 1.0 << QPointF(8, 0);
        QTest::newRow("tall box: centred down") << QSizeF(16, 20) << 1.0 << QPointF(0, 5);
        QTest::newRow("exact proportions") << QSizeF(160, 100) << 10.0 << QPointF(0, 0);
    }
    void mascotFitsItsGrid()
    {
        QFETCH(QSizeF, box);
        QFETCH(qreal, unit);
        QFETCH(QPointF, origin);
        const auto g = ClawdMascot::geometry(box);
        QCOMPARE(g.unit, unit);
        QVERIFY(near(g.origin, origin));
        QCOMPARE(g.body.size(), 7);
        QVERIFY(near(g.body[0], QRectF(origin + QPointF(2, 0) * unit, QSizeF(12, 4) * unit)));
        QVERIFY(near(g.body[1], QRectF(origin + QPointF(0, 4) * unit, QSizeF(16, 2) * unit)));
        QVERIFY(near(g.body[6], QRectF(origin + QPointF(12, 8) * unit, QSizeF(1, 2) * unit)));
        QCOMPARE(g.eyes.size(), 2);
        QVERIFY(near(g.eyes[1], QRectF(origin + QPointF(11, 2) * unit, QSizeF(1, 2) * unit)));
    }

    void mascotPaintsEyesOverBody()
    {
        QImage image = canvas(160, 100);
        QPainter painter(&image);
        ClawdMascot::paint(&painter, QRectF(0, 0, 160, 100), Color::claude(), Qt::black);
        painter.end();
        QCOMPARE(image.pixelColor(45, 30), QColor(Qt::black));      // left eye
        QCOMPARE(image.pixelColor(80, 20), Color::claude());        // upper block
        QCOMPARE(image.pixelColor(5, 50), Color::claude());         // band reaches the edge
        QCOMPARE(image.pixelColor(5, 20).alpha(), 0);               // beside the upper block
        QCOMPARE(image.pixelColor(45, 90).alpha(), 0);              // between two legs
        QCOMPARE(image.pixelColor(35, 90), Color::claude());        // a leg
    }

    void codexBadgeGeometry()
    {
        const auto g = CodexLogo::geometry(QSizeF(100, 100));
        QCOMPARE(g.discs.size(), 10);
        QVERIFY(near(g.discs[0].centre, QPointF(50, 50)));
        QCOMPARE(g.discs[0].radius, 36.0);
        QVERIFY(near(g.discs[1].centre, QPointF(50, 18)));
        QCOMPARE(g.discs[1].radius, 18.0);
        QVERIFY(std::abs(g.discs[2].centre.x() - 70.57) < 0.01 && std::abs(g.discs[2].centre.y() - 25.49) < 0.01);
        QCOMPARE(g.lineWidth, 7.5);
        QCOMPARE(g.chevron.size(), 3);
        QVERIFY(near(g.chevron[0], QPointF(29, 33)) && near(g.chevron[1], QPointF(40, 46.5)) && near(g.chevron[2], QPointF(29, 60)));
        QVERIFY(near(g.bar[0], QPointF(51, 60)) && near(g.bar[1], QPointF(71, 60)));

        const auto wide = CodexLogo::geometry(QSizeF(200, 100));
        QVERIFY(near(wide.origin, QPointF(50, 0)));
        QVERIFY(near(wide.discs[1].centre, QPointF(100, 18)));
    }

    void codexBadgeStaysWhiteWhateverTheColour()
    {
        QImage image = canvas(100, 100);
        QPainter painter(&image);
        SymbolImage::paint(&painter, QRectF(0, 0, 100, 100), Symbol::codexMark, 100 / 1.2, Qt::red, Qt::black);
        painter.end();
        QCOMPARE(image.pixelColor(50, 50), QColor(Qt::white));  // badge centre
        QCOMPARE(image.pixelColor(40, 46), QColor(Qt::black));  // chevron tip
        QCOMPARE(image.pixelColor(60, 60), QColor(Qt::black));  // bar
        QCOMPARE(image.pixelColor(50, 4), QColor(Qt::white));   // top bump
        QCOMPARE(image.pixelColor(2, 2).alpha(), 0);           // outside the badge
    }

    void symbolFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("frame");
        QTest::newRow("mascot") << Symbol::claudeMark << QSizeF(21, 13.16);
        QTest::newRow("badge") << Symbol::codexMark << QSizeF(16.8, 16.8);
        QTest::newRow("glyph") << u"music.note"_qs << QSizeF(16.8, 16.8);
    }
    void symbolFrames()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, frame);
        const QSizeF actual = SymbolImage::frameFor(name, 14);
        QVERIFY(std::abs(actual.width() - frame.width()) < 1e-9 && std::abs(actual.height() - frame.height()) < 1e-9);
    }

    void menuImages()
    {
        const QImage claude = SymbolImage::menuImage(Symbol::claudeMark, 14);
        QCOMPARE(claude.size(), QSize(45, 34));   // 22.4 × 16.8 points at scale 2
        QCOMPARE(claude.devicePixelRatio(), 2.0);
        QCOMPARE(claude.pixelColor(22, 17), Color::claude());
        QVERIFY(opaqueTransparent(SymbolImage::menuImage(u"Orvo.Claude"_qs, 14)));
        QVERIFY(opaqueTransparent(SymbolImage::menuImage(u"no.such.symbol"_qs, 14)));
        const QImage note = SymbolImage::menuImage(u"music.note"_qs, 14);
        QVERIFY(!opaqueTransparent(note));

        SymbolImageProvider provider;
        QSize size;
        const QImage served = provider.requestImage(u"music.note?size=20&color=%23ff0000"_qs, &size, QSize());
        QCOMPARE(size, QSize(24, 24));
        bool red = false;
        for (int y = 0; y < served.height() && !red; ++y)
            for (int x = 0; x < served.width() && !red; ++x)
                red = served.pixelColor(x, y) == QColor(Qt::red);
        QVERIFY(red);
    }

    void batteryGeometry_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("level");
        QTest::addColumn<QRectF>("body");
        QTest::addColumn<QRectF>("fill");
        QTest::addColumn<QRectF>("tip");
        QTest::newRow("40×18 half") << QSizeF(40, 18) << 0.5 << QRectF(0, 0, 36, 18) << QRectF(2, 2, 16, 14) << QRectF(37, 5.58, 3, 6.84);
        QTest::newRow("10×6 minimum tip") << QSizeF(10, 6) << 1.0 << QRectF(0, 0, 7.5, 6) << QRectF(2, 2, 3.5, 2) << QRectF(8.5, 1.86, 1.5, 2.28);
        QTest::newRow("empty keeps a sliver") << QSizeF(40, 18) << 0.0 << QRectF(0, 0, 36, 18) << QRectF(2, 2, 1.5, 14) << QRectF(37, 5.58, 3, 6.84);
        QTest::newRow("negative keeps a sliver") << QSizeF(40, 18) << -1.0 << QRectF(0, 0, 36, 18) << QRectF(2, 2, 1.5, 14) << QRectF(37, 5.58, 3, 6.84);
        QTest::newRow("over full is full") << QSizeF(40, 18) << 2.0 << QRectF(0, 0, 36, 18) << QRectF(2, 2, 32, 14) << QRectF(37, 5.58, 3, 6.84);
        QTest::newRow("tiny height") << QSizeF(20, 3) << 1.0 << QRectF(0, 0, 17.5, 3) << QRectF(2, 1, 13.5, 1) << QRectF(18.5, 0.93, 1.5, 1.14);
    }
    void batteryGeometry()
    {
        QFETCH(QSizeF, size);
        QFETCH(qreal, level);
        QFETCH(QRectF, body);
        QFETCH(QRectF, fill);
        QFETCH(QRectF, tip);
        const auto g = BatteryGlyph::geometry(size, level);
        QVERIFY2(near(g.body, body), qPrintable(QDebug::toString(g.body)));
        QVERIFY2(near(g.fill, fill), qPrintable(QDebug::toString(g.fill)));
        QVERIFY2(near(g.tip, tip), qPrintable(QDebug::toString(g.tip)));
        QCOMPARE(g.bodyRadius, size.height() * 0.32);
        QCOMPARE(g.boltSize, size.height() * 0.66);
    }

    void progressArc_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("over full") << 1.4 << 1.0;
        QTest::newRow("zero is a dot") << 0.0 << 0.001;
        QTest::newRow("negative is a dot") << -0.2 << 0.001;
        QTest::newRow("not a number is a dot") << qQNaN() << 0.001;
    }
    void progressArc()
    {
        QFETCH(qreal, progress);
        QFETCH(qreal, fraction);
        QCOMPARE(ProgressRing::arcFraction(progress), fraction);
    }

    void brandBlobFitsAndFallsBack()
    {
        QImage wide(40, 20, QImage::Format_ARGB32_Premultiplied);
        wide.fill(Qt::red);
        QImage image = canvas(40, 40);
        QPainter painter(&image);
        BrandBlob::paint(&painter, QRectF(0, 0, 40, 40), wide);
        painter.end();
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
        QCOMPARE(image.pixelColor(20, 3).alpha(), 0);   // fit, not fill: above the picture is empty

        QImage circle = canvas(40, 40);
        QPainter circlePainter(&circle);
        BrandBlob::paint(&circlePainter, QRectF(0, 0, 40, 40), QImage());
        circlePainter.end();
        QCOMPARE(circle.pixelColor(1, 1).alpha(), 0);   // outside the circle
        const QColor middle = circle.pixelColor(20, 20); // the gradient's middle stop at the centre
        QVERIFY2(std::abs(middle.red() - 199) <= 2 && std::abs(middle.green() - 125) <= 2 && middle.blue() == 255,
                 qPrintable(middle.name()));
        QVERIFY(circle.pixelColor(6, 6).red() > circle.pixelColor(34, 34).red()); // gold top-left, violet bottom-right
        QVERIFY(!Brand::blob().isNull());
    }

    void artworkRadius()
    {
        QCOMPARE(ArtworkView::cornerRadius(40, -1), 40 * 0.22);
        QCOMPARE(ArtworkView::cornerRadius(40, 4), 4.0);
        QCOMPARE(ArtworkView::cornerRadius(40, 0), 0.0);
    }
};

QTEST_MAIN(TestDesignGeometry)
#include "tst_DesignGeometry.moc"
