#include "fakes/ManualClock.h"
#include "platform/PanelCanvas.h"

#include <QTest>

using namespace std::chrono_literals;
using Canvas = ScreenPlacement::Canvas;

// Drives the canvas on virtual time; `large` is what the island presents.
class TestPanelCanvas : public QObject
{
    Q_OBJECT

    struct Fixture {
        ManualClock clock;
        bool large = false;
        QList<Canvas> applied;
        PanelCanvas canvas{[this](Canvas c) { applied << c; }, [this] { return large; }};
        Fixture() { clock.install(); }
        void show(bool isLarge)
        {
            large = isLarge;
            canvas.update(isLarge);
        }
    };

private slots:
    void placementForcesTheCurrentCanvas()
    {
        Fixture f;
        f.canvas.reset();
        f.canvas.reset();
        QCOMPARE(f.applied, (QList<Canvas>{Canvas::Small, Canvas::Small}));
        f.large = true;
        f.canvas.reset();
        QCOMPARE(f.applied.last(), Canvas::Large);
    }

    void growsAtOnceShrinksLater()
    {
        Fixture f;
        f.canvas.reset();
        f.applied.clear();
        f.show(true);
        QCOMPARE(f.applied, QList<Canvas>{Canvas::Large});
        f.show(true); // already large: nothing
        QCOMPARE(f.applied.size(), 1);
        f.show(false);
        f.clock.advance(699ms);
        QCOMPARE(f.canvas.canvas(), Canvas::Large);
        f.clock.advance(1ms);
        QCOMPARE(f.applied, (QList<Canvas>{Canvas::Large, Canvas::Small}));
    }

    void secondBannerCancelsTheShrink()
    {
        Fixture f;
        f.canvas.reset();
        f.show(true);
        f.show(false);
        f.clock.advance(300ms);
        f.show(true);
        f.clock.advance(2s);
        QCOMPARE(f.canvas.canvas(), Canvas::Large);
        QVERIFY(!f.canvas.shrinkPending());
    }

    void pendingShrinkRunsAtItsFirstDeadline()
    {
        Fixture f;
        f.canvas.reset();
        f.show(true);
        f.show(false);
        f.clock.advance(500ms);
        f.show(false); // a second small change does not push the deadline back
        f.clock.advance(200ms);
        QCOMPARE(f.canvas.canvas(), Canvas::Small);
    }

    void shrinkKeepsLargeWhenTallAgainByThen()
    {
        Fixture f;
        f.canvas.reset();
        f.show(true);
        f.show(false);
        f.large = true; // presented without an update reaching us
        f.clock.advance(700ms);
        QCOMPARE(f.canvas.canvas(), Canvas::Large);
    }
};

QTEST_GUILESS_MAIN(TestPanelCanvas)
#include "tst_PanelCanvas.moc"
