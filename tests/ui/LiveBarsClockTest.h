#pragma once

// The level bars' time base: the eased back-and-forth of each bar, frames
// only while the row dances, none while it is paused, hidden or off screen.

#include "ViewHarness.h"
#include "design/LiveBarsClock.h"
#include "fakes/ManualClock.h"

#include <QQuickItem>
#include <QTest>

class TestLiveBarsClock : public QObject
{
    Q_OBJECT

private slots:
    void levelAt_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<double>("level");
        // A bar from 0.2 to 1.0 in 400 ms each way, starting after 90 ms.
        QTest::newRow("before its start: from") << 50 << 0.2;
        QTest::newRow("at its start") << 90 << 0.2;
        QTest::newRow("half way up: eased midpoint") << 290 << 0.6;
        QTest::newRow("top") << 490 << 1.0;
        QTest::newRow("half way down") << 690 << 0.6;
        QTest::newRow("back at the bottom") << 890 << 0.2;
        QTest::newRow("ten cycles on, at the top") << 490 + 8000 << 1.0;
    }
    void levelAt()
    {
        QFETCH(int, elapsed);
        QFETCH(double, level);
        QVERIFY(qAbs(LiveBarsClock::levelAt(0.2, 1.0, 400, 90, elapsed) - level) < 1e-6);
    }

    void easesInAndOut()
    {
        // Slow near the ends, fast in the middle.
        const double start = LiveBarsClock::levelAt(0, 1, 1000, 0, 100);
        const double middle = LiveBarsClock::levelAt(0, 1, 1000, 0, 550) - LiveBarsClock::levelAt(0, 1, 1000, 0, 450);
        QVERIFY(start < 0.05);
        QVERIFY(middle > 0.15);
    }

    void ticksOnlyWhileRunning()
    {
        ManualClock clock;
        clock.install();
        LiveBarsClock bars;
        QCOMPARE(clock.pendingCount(), 0);
        bars.setRunning(true);
        QCOMPARE(clock.pendingCount(), 1);
        clock.advance(std::chrono::milliseconds(1000));
        QCOMPARE(bars.elapsed(), 1000);
        QCOMPARE(clock.pendingCount(), 1);
        bars.setRunning(false);
        QCOMPARE(clock.pendingCount(), 0);
        clock.advance(std::chrono::milliseconds(1000));
        QCOMPARE(bars.elapsed(), 1000);
    }

    void framesPerSecond()
    {
        ManualClock clock;
        clock.install();
        LiveBarsClock bars;
        int frames = 0;
        connect(&bars, &LiveBarsClock::elapsedChanged, this, [&] { ++frames; });
        bars.setRunning(true);
        clock.advance(std::chrono::milliseconds(2000));
        QCOMPARE(frames, 2 * LiveBarsClock::framesPerSecond);
    }

    // The row in a window: it moves on the clock, and stops scheduling frames
    // when paused, hidden or off screen.
    void rowMovesOnlyWhenSeen()
    {
        ManualClock clock;
        clock.install();
        ViewHarness harness;
        QQuickItem *root = harness.load(
            "import QtQuick\nimport Orvo\n"
            "Item { property alias bars: bars; width: 40; height: 20\n"
            "  LiveBars { id: bars; isPlaying: true; barCount: 4; barWidth: 3; height: 20 } }");
        QVERIFY2(root, qPrintable(harness.errors()));
        auto *bars = root->property("bars").value<QQuickItem *>();
        QCOMPARE(clock.pendingCount(), 1);
        QQuickItem *bar = nullptr;
        for (QQuickItem *child : bars->childItems()) {
            if (child->property("danceFrom").isValid() && child->property("index").toInt() == 0)
                bar = child;
        }
        QVERIFY(bar);
        const qreal before = bar->height();
        clock.advance(std::chrono::milliseconds(200));
        QVERIFY(bar->height() > before);
        // Whole pixels while dancing.
        QCOMPARE(bar->height(), std::round(bar->height()));

        root->setVisible(false);
        QCOMPARE(clock.pendingCount(), 0);
        root->setVisible(true);
        QCOMPARE(clock.pendingCount(), 1);
        bars->setProperty("onScreen", false);
        QCOMPARE(clock.pendingCount(), 0);
        bars->setProperty("onScreen", true);
        bars->setProperty("isPlaying", false);
        QCOMPARE(clock.pendingCount(), 0);
        QCOMPARE(bar->height(), 20 * 0.22);
    }
};
