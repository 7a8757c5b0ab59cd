#include "design/Fonts.h"
#include "design/RenderContext.h"
#include "fakes/ManualClock.h"
#include "shared/OrvoQml.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QtTest>

// The QML components of the view kit, in a real (offscreen) window.
class TestDesignComponents : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> view;
    // Snapshot mode for the views the case loads.
    bool m_snapshot = false;

    // Snapshot mode on or off, for the view shown and the next ones.
    void setSnapshot(bool on)
    {
        m_snapshot = on;
        if (view)
            RenderContext::of(*view->engine()).setSnapshot(on);
    }

    QQuickItem *load(const QByteArray &qml)
    {
        view = std::make_unique<QQuickView>();
        OrvoQml::prepare(*view->engine());
        RenderContext::of(*view->engine()).setSnapshot(m_snapshot);
        view->setColor(Qt::black);
        view->resize(400, 200);
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Orvo\n" + qml, QUrl(QStringLiteral("qrc:/case.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        item->setParentItem(view->contentItem());
        item->setParent(view.get());
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return item;
    }

    static QQuickItem *bar(QQuickItem *bars, int i)
    {
        QVariant result;
        QMetaObject::invokeMethod(bars, "bar", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, i));
        return qvariant_cast<QQuickItem *>(result);
    }

    QImage grab(QQuickItem *item)
    {
        const auto result = item->grabToImage();
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        ready.wait(5000);
        return result->image();
    }

private slots:
    void initTestCase() { QVERIFY(Fonts::load()); }
    void cleanup()
    {
        view.reset();
        m_snapshot = false;
    }

    // The QML singleton is the engine's instance: flipping the flag reaches bindings.
    void snapshotFlagReachesBindings()
    {
        QQuickItem *root = load("Item { property bool s: RenderContext.isSnapshot }");
        QVERIFY(root);
        QCOMPARE(root->property("s").toBool(), false);
        setSnapshot(true);
        QCOMPARE(root->property("s").toBool(), true);
    }

    void liveBarsParameters()
    {
        QQuickItem *bars = load("LiveBars { isPlaying: true; barCount: 8; barWidth: 4; height: 20 }");
        QVERIFY(bars);
        QCOMPARE(bars->implicitWidth(), 4 * 8 + 3 * 7);
        struct Expected { int index; double from, to; int duration, delay; };
        for (const Expected &e : {Expected{0, 0.28, 0.95, 460, 0}, Expected{1, 0.22, 0.80, 340, 90},
                                  Expected{2, 0.35, 1.00, 550, 180}, Expected{5, 0.26, 0.85, 420, 450},
                                  Expected{6, 0.28, 0.95, 460, 540}, Expected{7, 0.22, 0.80, 340, 630}}) {
            QQuickItem *b = bar(bars, e.index);
            QVERIFY(b);
            QCOMPARE(b->property("danceFrom").toDouble(), e.from);
            QCOMPARE(b->property("danceTo").toDouble(), e.to);
            QCOMPARE(b->property("danceDuration").toInt(), e.duration);
            QCOMPARE(b->property("danceDelay").toInt(), e.delay);
            QCOMPARE(b->x(), e.index * 7.0);
            QCOMPARE(b->width(), 4.0);
        }
        bars->setProperty("barCount", 0);
        QCOMPARE(bars->implicitWidth(), 0.0);
    }

    void liveBarsStillHeights_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QList<qreal>>("heights");
        QTest::newRow("snapshot, playing") << true << true << QList<qreal>{11, 19, 8, 15, 12, 11, 19};
        QTest::newRow("snapshot, paused") << true << false << QList<qreal>(7, 4.4);
        QTest::newRow("live, paused") << false << false << QList<qreal>(7, 4.4);
    }
    void liveBarsStillHeights()
    {
        QFETCH(bool, snapshot);
        QFETCH(bool, playing);
        QFETCH(QList<qreal>, heights);
        setSnapshot(snapshot);
        QQuickItem *bars = load("LiveBars { barCount: 7; barWidth: 3; height: 20; isPlaying: " + QByteArray(playing ? "true" : "false") + " }");
        QVERIFY(bars);
        for (int i = 0; i < 7; ++i) {
            QQuickItem *b = bar(bars, i);
            QVERIFY(b);
            QVERIFY(std::abs(b->height() - heights[i]) < 1e-9);
            QCOMPARE(b->y(), (20 - heights[i]) / 2);
            QCOMPARE(b->property("running").toBool(), false);
        }
    }

    // The dance runs only while it shows and is needed.
    void liveBarsRunOnlyWhenSeen()
    {
        QQuickItem *root = load("Item { property alias bars: bars; LiveBars { id: bars; isPlaying: true; barCount: 3; height: 14 } }");
        QVERIFY(root);
        auto *bars = root->property("bars").value<QQuickItem *>();
        const auto running = [&] { return bar(bars, 0)->property("running").toBool() && bar(bars, 2)->property("running").toBool(); };
        QVERIFY(running());
        root->setVisible(false);
        QVERIFY(!running());
        root->setVisible(true);
        QVERIFY(running());
        bars->setProperty("onScreen", false);
        QVERIFY(!running());
        bars->setProperty("onScreen", true);
        bars->setProperty("isPlaying", false);
        QVERIFY(!running());
        QCOMPARE(bar(bars, 1)->height(), 14 * 0.22);   // snapped back to rest
        bars->setProperty("isPlaying", true);
        QVERIFY(running());
        setSnapshot(true);
        QVERIFY(!running());
    }

    void liveBarsRestartRules()
    {
        QQuickItem *bars = load("LiveBars { isPlaying: true; barCount: 3; height: 14 }");
        QVERIFY(bars);
        QQuickItem *first = bar(bars, 0);
        QCOMPARE(first->property("starts").toInt(), 1);
        bars->setProperty("color", QColor(Qt::red));
        bars->setProperty("barWidth", 5.0);
        QCOMPARE(first->property("starts").toInt(), 1);   // colour and width never restart
        QCOMPARE(first->property("color").value<QColor>(), QColor(Qt::red));
        QCOMPARE(first->width(), 5.0);
        bars->setProperty("isPlaying", false);
        bars->setProperty("isPlaying", true);
        QCOMPARE(first->property("starts").toInt(), 2);   // pause then play restarts
        QPointer<QQuickItem> old = first;
        bars->setProperty("barCount", 4);
        QTRY_VERIFY(old.isNull() || !old->parentItem());  // a new count rebuilds every bar
        QCOMPARE(bar(bars, 0)->property("starts").toInt(), 1);
        QVERIFY(bar(bars, 3)->property("running").toBool());
    }

    void marqueeDecision_data()
    {
        QTest::addColumn<qreal>("textWidth");
        QTest::addColumn<qreal>("viewWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << 80.0 << 100.0 << false;
        QTest::newRow("one point wider stands still") << 101.0 << 100.0 << false;
        QTest::newRow("two points wider scrolls") << 102.0 << 100.0 << true;
        QTest::newRow("empty") << 0.0 << 0.0 << false;
    }
    void marqueeDecision()
    {
        QFETCH(qreal, textWidth);
        QFETCH(qreal, viewWidth);
        QFETCH(bool, scrolls);
        QQuickItem *marquee = load("MarqueeText { width: 100 }");
        QVERIFY(marquee);
        QVariant result;
        QMetaObject::invokeMethod(marquee, "scrollsFor", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, textWidth), Q_ARG(QVariant, viewWidth));
        QCOMPARE(result.toBool(), scrolls);
    }

    void marqueeCycle()
    {
        QQuickItem *marquee = load("MarqueeText { width: 100 }");
        QVERIFY(marquee);
        QVariant period;
        QMetaObject::invokeMethod(marquee, "periodFor", Q_RETURN_ARG(QVariant, period), Q_ARG(QVariant, 200.0));
        QCOMPARE(period.toDouble(), 236.0 / 28);
        QVERIFY(std::abs(2.2 + period.toDouble() - 10.63) < 0.005);
    }

    void marqueeScrollsOnlyWhenTooWideAndSeen()
    {
        QQuickItem *marquee = load("MarqueeText { width: 120; size: 14; text: \"Un titre bien trop long pour tenir ici\" }");
        QVERIFY(marquee);
        QVERIFY(marquee->property("textWidth").toDouble() > 121);
        QVERIFY(marquee->property("scrolls").toBool());
        QVERIFY(marquee->property("running").toBool());
        QCOMPARE(marquee->height(), 14 * 1.3);
        QCOMPARE(marquee->property("cycle").toDouble(), 2.2 + (marquee->property("textWidth").toDouble() + 36) / 28);
        marquee->setVisible(false);
        QVERIFY(!marquee->property("running").toBool());
        marquee->setVisible(true);
        marquee->setProperty("onScreen", false);
        QVERIFY(!marquee->property("running").toBool());
        marquee->setProperty("onScreen", true);
        marquee->setProperty("text", QStringLiteral("Court"));
        QVERIFY(!marquee->property("scrolls").toBool());
        QVERIFY(!marquee->property("running").toBool());
        marquee->setProperty("text", QString());
        QVERIFY(!marquee->property("scrolls").toBool());
        marquee->setProperty("text", QStringLiteral("Un titre bien trop long pour tenir ici"));
        QVERIFY(marquee->property("running").toBool());
        setSnapshot(true);
        QVERIFY(!marquee->property("scrolls").toBool());
        QVERIFY(!marquee->property("running").toBool());
    }

    // The slide moves the strip by whole pixels at 28 points a second, one
    // step per pixel (not at the display's rate), after a still pause; the
    // left fade shows only while it slides; the cycle then starts again.
    void marqueeMovesByWholePixelsAtItsSpeed()
    {
        ManualClock clock;
        clock.install();
        QQuickItem *marquee = load("MarqueeText { width: 120; size: 14; text: \"Un titre bien trop long pour tenir ici\" }");
        QVERIFY(marquee);
        auto *strip = marquee->findChild<QQuickItem *>(QStringLiteral("strip"));
        auto *fade = marquee->findChild<QQuickItem *>(QStringLiteral("fadeLeft"));
        QVERIFY(strip && fade);
        const double travel = marquee->property("textWidth").toDouble() + 36;
        const double cycle = marquee->property("cycle").toDouble();
        int moves = 0;
        bool whole = true;
        connect(strip, &QQuickItem::xChanged, this, [&] {
            ++moves;
            whole = whole && strip->x() == std::round(strip->x());
        });
        clock.advance(std::chrono::milliseconds(2150)); // the pause
        QCOMPARE(strip->x(), 0.0);
        QCOMPARE(moves, 0);
        QCOMPARE(fade->opacity(), 0.0);
        clock.advance(std::chrono::milliseconds(1050)); // 1 s into the slide
        QVERIFY(std::abs(strip->x() + 28) <= 1);
        QCOMPARE(fade->opacity(), 1.0);
        clock.advance(std::chrono::milliseconds(qint64(cycle * 1000) - 3200 - 60)); // just before the cycle ends
        QVERIFY2(strip->x() <= -travel + 2 && strip->x() >= -travel, qPrintable(QString::number(strip->x())));
        QVERIFY(whole);
        QVERIFY2(moves <= int(travel) + 1, qPrintable(QString::number(moves)));
        QVERIFY(moves >= int(travel) / 2);
        clock.advance(std::chrono::milliseconds(120)); // the next cycle: back at the start, still
        QCOMPARE(strip->x(), 0.0);
        QCOMPARE(fade->opacity(), 0.0);
        marquee->setVisible(false); // hidden: nothing scheduled
        QCOMPARE(clock.pendingCount(), 0);
    }

    // The right fade darkens the end of a scrolling line.
    void marqueeFadesItsRightEdge()
    {
        QQuickItem *root = load("Rectangle { width: 120; height: 20; color: \"white\"; property alias m: m;"
                                " MarqueeText { id: m; width: 120; size: 14; text: \"████████████████████████████\" } }");
        QVERIFY(root);
        const QImage image = grab(root);
        QVERIFY(image.pixelColor(118, 10).lightness() < 60);    // under the fade: nearly black
        QVERIFY(image.pixelColor(60, 10).lightness() > 200);    // the text itself, white
    }

    void sliderMapsPointerAndReportsInOrder()
    {
        QQuickItem *root = load(R"(
            Item {
                width: 300; height: 60
                property var log: []
                property alias slider: slider
                CapsuleSlider {
                    id: slider
                    x: 50; y: 20; width: 200
                    onEditingChanged: (editing) => log.push("editing " + editing)
                    onMoved: (v) => log.push("value " + v.toFixed(2))
                }
            })");
        QVERIFY(root);
        auto *slider = root->property("slider").value<QQuickItem *>();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(100, 28));
        QCOMPARE(root->property("log").toStringList(),
                 QStringList({u"editing true"_qs, u"value 0.25"_qs, u"editing false"_qs}));

        root->setProperty("log", QStringList());
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(150, 28));
        QTest::mouseMove(view.get(), QPoint(390, 30));
        QCOMPARE(slider->property("shownValue").toDouble(), 1.0);
        QTest::mouseMove(view.get(), QPoint(5, 30));
        QCOMPARE(slider->property("shownValue").toDouble(), 0.0);
        QVERIFY(slider->property("dragging").toBool());
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(5, 30));
        QCOMPARE(root->property("log").toStringList(),
                 QStringList({u"editing true"_qs, u"value 0.50"_qs, u"value 1.00"_qs, u"value 0.00"_qs, u"editing false"_qs}));

        // The whole 16-point strip takes the pointer, not only the thin bar.
        root->setProperty("log", QStringList());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(200, 21));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(200, 40));
        QCOMPARE(root->property("log").toStringList(),
                 QStringList({u"editing true"_qs, u"value 0.75"_qs, u"editing false"_qs}));
    }

    // The slider never assigns its own value: a bound value keeps following
    // the model after drags (the seek and volume bars depend on it).
    void sliderKeepsTheCallersBinding()
    {
        QQuickItem *root = load(R"(
            Item {
                width: 300; height: 60
                property real level: 0.1
                property real written: -1
                property alias slider: slider
                CapsuleSlider {
                    id: slider
                    x: 50; y: 20; width: 200
                    value: level
                    onMoved: (v) => written = v
                }
            })");
        QVERIFY(root);
        auto *slider = root->property("slider").value<QQuickItem *>();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(100, 28));
        QCOMPARE(slider->property("shownValue").toDouble(), 0.25);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(100, 28));
        QCOMPARE(root->property("written").toDouble(), 0.25);
        QCOMPARE(slider->property("value").toDouble(), 0.1);
        root->setProperty("level", 0.6);
        QCOMPARE(slider->property("value").toDouble(), 0.6);
        QCOMPARE(slider->property("shownValue").toDouble(), 0.6);
        QCOMPARE(slider->property("fillWidth").toDouble(), 120.0);
    }

    void sliderThicknessAndFill()
    {
        setSnapshot(true);   // no easing between thicknesses
        QQuickItem *root = load("Item { width: 300; height: 60; property alias slider: slider;"
                                " CapsuleSlider { id: slider; x: 50; y: 20; width: 200; value: 0 } }");
        QVERIFY(root);
        auto *slider = root->property("slider").value<QQuickItem *>();
        QCOMPARE(slider->height(), 16.0);
        QCOMPARE(slider->property("thickness").toDouble(), 5.0);
        QCOMPARE(slider->property("fillWidth").toDouble(), 5.0);   // a dot at 0
        QTest::mouseMove(view.get(), QPoint(120, 28));
        QTRY_VERIFY(slider->property("hovering").toBool());
        QCOMPARE(slider->property("thickness").toDouble(), 8.0);
        QCOMPARE(slider->property("fillWidth").toDouble(), 8.0);
        slider->setProperty("value", 1.7);
        QCOMPARE(slider->property("fillWidth").toDouble(), 200.0);
        QTest::mouseMove(view.get(), QPoint(20, 5));
        QTRY_VERIFY(!slider->property("hovering").toBool());
        QCOMPARE(slider->property("thickness").toDouble(), 5.0);

        QVariant v;
        slider->setWidth(1);
        QMetaObject::invokeMethod(slider, "valueAt", Q_RETURN_ARG(QVariant, v), Q_ARG(QVariant, 0.5));
        QCOMPARE(v.toDouble(), 0.5);
    }

    void roundButtonTakesClicksInsideItsCircleOnly()
    {
        QQuickItem *root = load("Item { width: 100; height: 100; property int clicks: 0;"
                                " IslandButton { x: 10; y: 10; size: 40; symbol: \"play.fill\"; onClicked: parent.clicks++ } }");
        QVERIFY(root);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(12, 12));   // corner of the square
        QCOMPARE(root->property("clicks").toInt(), 0);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(root->property("clicks").toInt(), 1);
    }

    void buttonsReactToHoverAndPress()
    {
        setSnapshot(true);   // values land at once, without easing
        QQuickItem *root = load("Item { width: 200; height: 100; property alias round: round; property alias capsule: capsule;"
                                " IslandButton { id: round; x: 10; y: 10; size: 40; symbol: \"play.fill\" }"
                                " IslandCapsuleButton { id: capsule; x: 100; y: 10; text: \"Rejoindre\"; prominent: true } }");
        QVERIFY(root);
        auto *round = root->property("round").value<QQuickItem *>();
        auto *capsule = root->property("capsule").value<QQuickItem *>();
        auto *roundBackground = round->property("background").value<QQuickItem *>();
        QCOMPARE(roundBackground->property("color").value<QColor>().alpha(), 0);
        QTest::mouseMove(view.get(), QPoint(5, 90));   // the window sees the pointer arrive first
        QTest::mouseMove(view.get(), QPoint(30, 30));
        QTRY_VERIFY(round->property("hovered").toBool());
        QTRY_VERIFY(std::abs(roundBackground->property("color").value<QColor>().alphaF() - 0.13) < 0.005);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(round->scale(), 0.86);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(round->scale(), 1.0);

        const QPoint inCapsule = capsule->mapToScene(QPointF(capsule->width() / 2, capsule->height() / 2)).toPoint();
        auto *capsuleBackground = capsule->property("background").value<QQuickItem *>();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, inCapsule);
        QCOMPARE(capsule->scale(), 0.95);
        QCOMPARE(capsuleBackground->property("color").value<QColor>(), QColor(Qt::white));   // prominent stays opaque white
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inCapsule);
        capsule->setProperty("prominent", false);
        QVERIFY(std::abs(capsuleBackground->property("color").value<QColor>().alphaF() - 0.12) < 0.005);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, inCapsule);
        QVERIFY(std::abs(capsuleBackground->property("color").value<QColor>().alphaF() - 0.22) < 0.005);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inCapsule);
        QCOMPARE(capsule->property("leftPadding").toDouble(), 11.0);
        QCOMPARE(capsule->property("topPadding").toDouble(), 5.0);
    }

    void settingsTileProportions()
    {
        QQuickItem *tile = load("SettingsIcon { symbol: \"calendar\"; size: 28 }");
        QVERIFY(tile);
        const auto children = tile->childItems();
        QVERIFY(std::any_of(children.begin(), children.end(), [](QQuickItem *c) {
            return std::abs(c->property("radius").toDouble() - 7.28) < 1e-9;
        }));
        QVERIFY(std::any_of(children.begin(), children.end(), [](QQuickItem *c) {
            return c->property("name").toString() == u"calendar" && std::abs(c->property("size").toDouble() - 15.4) < 1e-9;
        }));
    }

    // The Claude tile shows the mascot in its own colour, eyes in the tile's.
    void settingsTileDrawsTheMascotInItsColour()
    {
        QQuickItem *tile = load("SettingsIcon { symbol: \"orvo.claude\"; size: 28; color: \"#3a4150\" }");
        QVERIFY(tile);
        const QImage image = grab(tile).scaled(28, 28);
        // Upper block of the body, away from the eyes.
        const QColor body = image.pixelColor(14, 9);
        QVERIFY2(std::abs(body.red() - 217) < 25 && std::abs(body.green() - 119) < 25 && std::abs(body.blue() - 87) < 25,
                 qPrintable(body.name()));
    }

    // A new artwork identity scales the new picture in while the old one,
    // keeping its picture, fades out; the same identity updates in place.
    void artworkSwapsOnNewIdentity()
    {
        QQuickItem *swap = load("ArtworkSwap { size: 24; radius: 6.5; key: 1 }");
        QVERIFY(swap);
        auto *first = swap->property("current").value<QQuickItem *>();
        QVERIFY(first);
        swap->setProperty("image", QImage(8, 8, QImage::Format_ARGB32));
        QCOMPARE(swap->property("current").value<QQuickItem *>(), first);
        QCOMPARE(swap->property("leavingCount").toInt(), 0);

        swap->setProperty("key", 2);
        auto *second = swap->property("current").value<QQuickItem *>();
        QVERIFY(second && second != first);
        QCOMPARE(swap->property("leavingCount").toInt(), 1);
        QVERIFY(second->scale() < 1 && second->opacity() < 1);
        QTRY_COMPARE_WITH_TIMEOUT(swap->property("leavingCount").toInt(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(second->scale(), 1.0, 10000);
    }

    void wordmarkProportions()
    {
        QQuickItem *mark = load("BrandWordmark { size: 20 }");
        QVERIFY(mark);
        const auto texts = mark->childItems();
        QCOMPARE(texts.size(), 2);
        const QFont lead = texts[0]->property("font").value<QFont>();
        const QFont tail = texts[1]->property("font").value<QFont>();
        QCOMPARE(lead.pixelSize(), 20);
        QCOMPARE(lead.weight(), QFont::DemiBold);
        QVERIFY(std::abs(lead.letterSpacing() + 0.9) <= 1.0 / 64);   // fonts keep 1/64-pixel steps
        QCOMPARE(tail.family(), Fonts::serif());
        QVERIFY(tail.italic());
        QCOMPARE(tail.pixelSize(), 22);   // 21.6, whole pixels in QML fonts
        QCOMPARE(texts[1]->x() - texts[0]->implicitWidth(), 3.6);
        QCOMPARE(texts[0]->y() + texts[0]->baselineOffset(), texts[1]->y() + texts[1]->baselineOffset());
        QCOMPARE(texts[0]->property("text").toString() + texts[1]->property("text").toString(), u"Veyra"_qs);
    }

    void contentHostKeepsIdentityPerKey()
    {
        QQuickItem *root = load(R"(
            Item {
                width: 200; height: 100
                property alias host: host
                property string label: "a"
                IslandContentHost {
                    id: host
                    anchors.fill: parent
                    key: "notch"
                    sourceComponent: Text { text: label; color: "white" }
                }
            })");
        QVERIFY(root);
        auto *host = root->property("host").value<QQuickItem *>();
        QPointer<QQuickItem> first = host->property("item").value<QQuickItem *>();
        QVERIFY(first);
        root->setProperty("label", QStringLiteral("b"));
        host->setProperty("key", QStringLiteral("notch"));
        QCOMPARE(host->property("item").value<QQuickItem *>(), first.data());   // same key: updated in place
        QCOMPARE(first->property("text").toString(), u"b"_qs);

        host->setProperty("key", QStringLiteral("wings"));
        auto *second = host->property("item").value<QQuickItem *>();
        QVERIFY(second && second != first);
        QCOMPARE(host->property("leavingCount").toInt(), 1);
        QTRY_COMPARE(host->property("leavingCount").toInt(), 0);   // the old one fades out and goes
        QTRY_VERIFY(first.isNull());
        QTRY_COMPARE(second->parentItem()->opacity(), 1.0);

        host->setProperty("animated", false);
        host->setProperty("key", QStringLiteral("banner"));
        QCOMPARE(host->property("leavingCount").toInt(), 0);   // without animation: swapped at once
    }

    void monoDigitsShareOneAdvance()
    {
        QQuickItem *root = load("Row { property alias a: a; property alias b: b;"
                                " MonoDigitText { id: a; text: \"11:11\" } MonoDigitText { id: b; text: \"88:08\" } }");
        QVERIFY(root);
        auto *a = root->property("a").value<QQuickItem *>();
        auto *b = root->property("b").value<QQuickItem *>();
        QVERIFY(a->implicitWidth() > 0);
        QCOMPARE(a->implicitWidth(), b->implicitWidth());
    }

    void artworkClipsItsCorners()
    {
        QQuickItem *art = load("ArtworkView { size: 40 }");
        QVERIFY(art);
        QCOMPARE(art->width(), 40.0);
        const QImage image = grab(art);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);           // rounded corner (radius 8.8)
        QVERIFY(image.pixelColor(20, 3).alpha() == 255);        // the placeholder's gradient
        QVERIFY(!art->property("hasArtwork").toBool());
    }
};

QTEST_MAIN(TestDesignComponents)
#include "tst_DesignComponents.moc"
