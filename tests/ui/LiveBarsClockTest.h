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

    // While the window draws frames for an animation, each step is taken on
    // the last tick of the animation timer before its time, with the
    // animation's change: never by the clock's own timer between two frames,
    // never inside a frame (where a change only asks for one more frame).
    // Once the animation's frames stop, the clock stops following and its
    // timer keeps the rhythm alone.
    void stepsWithTheAnimationTimer_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("interval");
        // 60 ticks a second at several phases against the steps' grid.
        for (int phase : {0, 3, 5, 8, 11, 15})
            QTest::addRow("60 Hz, first tick at %d ms", phase) << phase << 16;
        QTest::newRow("uneven ticks") << 2 << 17;
    }
    void stepsWithTheAnimationTimer()
    {
        QFETCH(int, phase);
        QFETCH(int, interval);
        ManualClock clock;
        clock.install();
        ViewHarness harness;
        LiveBarsClock *bars = runningClock(harness);
        QVERIFY(bars);
        const int frame = 1000 / LiveBarsClock::framesPerSecond;
        QList<int> steps;
        connect(bars, &LiveBarsClock::elapsedChanged, this, [&] { steps.append(bars->elapsed()); });
        int shown = 0;
        for (int t = phase; t <= 1000; t += interval) {
            const qsizetype before = steps.size();
            clock.advance(std::chrono::milliseconds(t - shown));
            shown = t;
            QCOMPARE(steps.size(), before); // nothing between ticks
            if (bars->followsAnimations())
                bars->animationTick();
            const qsizetype ticked = steps.size();
            emit harness.window().afterAnimating(); // the animation's frame
            QCOMPARE(steps.size(), ticked);         // nothing inside it
            QVERIFY(bars->followsAnimations());
        }
        // One step for each grid point, none late, none more than a display
        // frame early.
        QCOMPARE(steps.size(), shown / frame + (shown % frame + LiveBarsClock::frameSlackMs >= frame ? 1 : 0));
        for (int i = 0; i < steps.size(); ++i)
            QVERIFY2(steps[i] >= (i + 1) * frame - LiveBarsClock::frameSlackMs && steps[i] <= (i + 1) * frame,
                     qPrintable(QString::number(steps[i])));
        // The animation ends: a tick after its last frame stops the following,
        // and the timer steps on the grid again.
        clock.advance(std::chrono::milliseconds(LiveBarsClock::followMs + 1));
        shown += LiveBarsClock::followMs + 1;
        bars->animationTick();
        QVERIFY(!bars->followsAnimations());
        steps.clear();
        clock.advance(std::chrono::milliseconds(2000 - shown));
        QCOMPARE(steps.last(), 2000);
        for (int i = 1; i < steps.size(); ++i)
            QCOMPARE(steps[i] - steps[i - 1], frame);
    }

    // The frames of the clock's own steps are not an animation's: the clock
    // does not start following the animation timer for them.
    void ownFramesAreNoAnimation()
    {
        ManualClock clock;
        clock.install();
        ViewHarness harness;
        LiveBarsClock *bars = runningClock(harness);
        QVERIFY(bars);
        for (int i = 0; i < 5; ++i) {
            clock.advance(std::chrono::milliseconds(1000 / LiveBarsClock::framesPerSecond));
            emit harness.window().afterAnimating();
            QVERIFY(!bars->followsAnimations());
        }
    }

private:
    // A running clock declared in an item of the harness's window.
    static LiveBarsClock *runningClock(ViewHarness &harness)
    {
        QQuickItem *root = harness.load(
            "import QtQuick\nimport Orvo\n"
            "Item { property alias clock: clock; LiveBarsClock { id: clock; running: true } }");
        if (!root)
            qWarning() << harness.errors();
        return root ? root->property("clock").value<LiveBarsClock *>() : nullptr;
    }
};
