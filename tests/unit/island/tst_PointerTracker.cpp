#include "fakes/FakePointerSource.h"
#include "fakes/ManualClock.h"
#include "island/PointerTracker.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// The island model, its settings and the panel, reduced to what the tracker
// drives. The island is 180 × 32 collapsed (x 870…1050 on a 1920-wide
// screen), 470 × 182 open (x 725…1195).
class FakeHost final : public PointerTracker::Host
{
public:
    QRectF screenGeometry() const override { return QRectF(0, 0, 1920, 1080); }
    QSizeF islandSize() const override { return expanded ? QSizeF(470, 182) : QSizeF(180, 32); }
    bool isExpanded() const override { return expanded; }
    bool dropMode() const override { return dropping; }
    bool internalDragActive() const override { return internalDrag; }
    void clearInternalDrag() override { internalDrag = false; }
    bool isEditingText() const override { return editing; }
    void stopEditingText() override
    {
        editing = false;
        log << QStringLiteral("stopEditing");
    }
    void pointerEntered() override { log << QStringLiteral("entered"); }
    void pointerExited() override { log << QStringLiteral("exited"); }
    void expand() override
    {
        expanded = true;
        log << QStringLiteral("expand");
    }
    void collapse() override
    {
        expanded = false;
        log << QStringLiteral("collapse");
    }
    void swipe(int step) override { log << QStringLiteral("swipe %1").arg(step); }
    void beginDrop() override
    {
        if (!dropping && dropZones)
            dropping = true;
        log << QStringLiteral("beginDrop");
    }
    void endDrop() override
    {
        dropping = false;
        log << QStringLiteral("endDrop");
    }
    bool opensOnHover() const override { return hoverMode; }
    std::chrono::milliseconds hoverDelay() const override { return delay; }
    bool collapseOnLeave() const override { return collapseLeave; }
    bool dropZonesEnabled() const override { return dropZones; }
    bool isOverOwnWindow(const QPointF &p) const override { return ownWindow.contains(p); }
    bool ignoresMouseEvents() const override { return ignores; }
    void setIgnoresMouseEvents(bool value) override { ignores = value; }

    bool expanded = false;
    bool dropping = false;
    bool internalDrag = false;
    bool editing = false;
    bool hoverMode = true;
    std::chrono::milliseconds delay = 180ms;
    bool collapseLeave = true;
    bool dropZones = true;
    bool ignores = true;
    QRectF ownWindow{1200, 500, 400, 300}; // the settings window
    QStringList log;
};

const QPointF onIsland(960, 16);
const QPointF farAway(300, 600);
const QPointF nearLeftOfIsland(810, 10); // 60 px left: in the catch zone
const QList<QUrl> someFiles{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};

} // namespace

class TestPointerTracker : public QObject
{
    Q_OBJECT

    ManualClock *clock = nullptr;
    FakePointerSource *source = nullptr;
    FakeHost *host = nullptr;
    PointerTracker *tracker = nullptr;

private Q_SLOTS:
    void init()
    {
        clock = new ManualClock;
        clock->install();
        source = new FakePointerSource;
        source->moveTo(farAway);
        host = new FakeHost;
        tracker = new PointerTracker(*source, *host);
    }
    void cleanup()
    {
        delete tracker;
        delete host;
        delete source;
        delete clock;
    }

    void panelTakesMouseEventsOnlyOverTheIsland()
    {
        QVERIFY(host->ignores);
        source->moveTo(QPointF(867, 10));
        QVERIFY(!host->ignores);
        QVERIFY(tracker->mouseInside());
        QVERIFY(source->following());
        source->moveTo(QPointF(865, 10));
        QVERIFY(host->ignores);
        QVERIFY(!tracker->mouseInside());
        QCOMPARE(host->log, (QStringList{QStringLiteral("entered"), QStringLiteral("exited")}));
        clock->advance(1s);
        QVERIFY(!source->following());
    }

    void hoverOpens_data()
    {
        QTest::addColumn<bool>("hoverMode");
        QTest::addColumn<int>("restMs");
        QTest::addColumn<bool>("opens");
        QTest::newRow("hover: resting 0.1 s opens nothing") << true << 100 << false;
        QTest::newRow("hover: resting 0.2 s opens") << true << 200 << true;
        QTest::newRow("hover: exactly the delay opens") << true << 180 << true;
        QTest::newRow("click mode: resting never opens") << false << 5000 << false;
    }
    void hoverOpens()
    {
        QFETCH(bool, hoverMode);
        QFETCH(int, restMs);
        QFETCH(bool, opens);
        host->hoverMode = hoverMode;
        source->moveTo(onIsland);
        clock->advance(std::chrono::milliseconds(restMs));
        source->moveTo(farAway);
        clock->advance(2s);
        QCOMPARE(host->log.contains(QStringLiteral("expand")), opens);
    }

    void collapseOnLeave_data()
    {
        QTest::addColumn<bool>("hoverMode");
        QTest::addColumn<bool>("collapseLeave");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("internalDrag");
        QTest::addColumn<int>("awayMs");
        QTest::addColumn<bool>("collapses");
        QTest::newRow("hover mode: 0.3 s") << true << true << false << false << 300 << true;
        QTest::newRow("hover mode: back at 0.29 s") << true << true << false << false << 290 << false;
        QTest::newRow("click mode: 0.6 s") << false << true << false << false << 600 << true;
        QTest::newRow("click mode: back at 0.5 s") << false << true << false << false << 500 << false;
        QTest::newRow("setting off") << false << false << false << false << 5000 << false;
        QTest::newRow("editing text") << true << true << true << false << 5000 << false;
        QTest::newRow("dragging out of the island") << true << true << false << true << 5000 << false;
    }
    void collapseOnLeave()
    {
        QFETCH(bool, hoverMode);
        QFETCH(bool, collapseLeave);
        QFETCH(bool, editing);
        QFETCH(bool, internalDrag);
        QFETCH(int, awayMs);
        QFETCH(bool, collapses);
        host->hoverMode = hoverMode;
        host->collapseLeave = collapseLeave;
        host->expanded = true;
        source->moveTo(onIsland);
        host->editing = editing;
        if (internalDrag) {
            source->press(); // a shelf item is picked up
            host->internalDrag = true;
        }
        host->log.clear();

        source->moveTo(farAway);
        clock->advance(std::chrono::milliseconds(awayMs));
        QCOMPARE(host->log.contains(QStringLiteral("collapse")), collapses);
        source->moveTo(onIsland); // back: a pending collapse is called off
        clock->advance(5s);
        QCOMPARE(host->log.count(QStringLiteral("collapse")), collapses ? 1 : 0);
    }

    void clickElsewhere_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("movedFirst");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QStringList>("expected");
        const QStringList closes{QStringLiteral("stopEditing"), QStringLiteral("collapse")};
        QTest::newRow("left click in another window") << farAway << farAway << true << Qt::LeftButton << closes;
        QTest::newRow("right click in another window") << farAway << farAway << true << Qt::RightButton << closes;
        QTest::newRow("middle click does nothing") << farAway << farAway << true << Qt::MiddleButton << QStringList();
        QTest::newRow("click on the island belongs to it") << onIsland << onIsland << true << Qt::LeftButton
                                                           << QStringList();
        QTest::newRow("click in our own settings window") << farAway << QPointF(1300, 600) << true << Qt::LeftButton
                                                          << QStringList();
        // Touch screens, tablets and warped pointers press with no motion
        // before: the press's own position decides.
        QTest::newRow("touch on the island, pointer last seen elsewhere")
            << farAway << onIsland << false << Qt::LeftButton << QStringList();
        QTest::newRow("right touch on the island, pointer last seen elsewhere")
            << farAway << onIsland << false << Qt::RightButton << QStringList();
        QTest::newRow("touch elsewhere, pointer last seen on the island")
            << onIsland << farAway << false << Qt::LeftButton << closes;
        QTest::newRow("touch in our own settings window, pointer last seen on the island")
            << onIsland << QPointF(1300, 600) << false << Qt::LeftButton << QStringList();
    }
    void clickElsewhere()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, at);
        QFETCH(bool, movedFirst);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QStringList, expected);
        host->expanded = true;
        host->collapseLeave = false;
        host->editing = true;
        source->moveTo(from);
        if (movedFirst)
            source->moveTo(at);
        host->log.clear();
        if (movedFirst)
            source->press(button);
        else
            source->pressAt(at, button);
        clock->advance(2s);
        host->log.removeAll(QStringLiteral("entered"));
        host->log.removeAll(QStringLiteral("exited"));
        QCOMPARE(host->log, expected);
        QCOMPARE(tracker->mouseInside(), at == onIsland);
    }

    // The press on our status item in the desktop's panel is a click
    // elsewhere as far as the pointer goes; the menu it opens tells.
    void statusMenuKeepsTheIslandOpen_data()
    {
        QTest::addColumn<int>("menuAfterMs");
        QTest::addColumn<bool>("collapses");
        QTest::newRow("menu asked for at once") << 0 << false;
        QTest::newRow("menu asked for 0.2 s after the press") << 200 << false;
        QTest::newRow("no menu: the click was elsewhere") << -1 << true;
        QTest::newRow("a menu long after the click changes nothing") << 1000 << true;
    }
    void statusMenuKeepsTheIslandOpen()
    {
        QFETCH(int, menuAfterMs);
        QFETCH(bool, collapses);
        host->expanded = true;
        host->collapseLeave = false;
        source->moveTo(farAway);
        host->log.clear();
        source->press();
        QVERIFY(tracker->clickAwayPending());
        if (menuAfterMs >= 0) {
            clock->advance(std::chrono::milliseconds(menuAfterMs));
            tracker->ownMenuOpening();
        }
        clock->advance(2s);
        QVERIFY(!tracker->clickAwayPending());
        QCOMPARE(host->log.count(QStringLiteral("collapse")), collapses ? 1 : 0);
    }

    void scrollOnlyOverTheIsland()
    {
        ScrollSample notch;
        notch.deltaY = -1;
        QVERIFY(!tracker->handleScroll(notch, true)); // pointer is not over the island
        source->moveTo(onIsland);
        QVERIFY(!tracker->handleScroll(notch, false)); // delivered to another window
        QVERIFY(tracker->handleScroll(notch, true));
        QVERIFY(tracker->handleScroll(notch, true)); // swallowed, though too soon to act
        clock->advance(400ms);
        notch.deltaY = 1;
        QVERIFY(tracker->handleScroll(notch, true));
        QCOMPARE(host->log.filter(QStringLiteral("swipe")), (QStringList{QStringLiteral("swipe 1"), QStringLiteral("swipe -1")}));
    }

    void fileDragOpensDropZones_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("dropZones");
        QTest::addColumn<bool>("internalDrag");
        QTest::addColumn<bool>("opens");
        const QList<QUrl> link{QUrl(QStringLiteral("https://example.org/"))};
        QTest::newRow("files, 60 left of the island") << someFiles << nearLeftOfIsland << true << false << true;
        QTest::newRow("files, 40 below") << someFiles << QPointF(960, 72) << true << false << true;
        QTest::newRow("files, 80 to the side") << someFiles << QPointF(790, 10) << true << false << false;
        QTest::newRow("files, 50 below") << someFiles << QPointF(960, 82) << true << false << false;
        QTest::newRow("a link, not a file") << link << onIsland << true << false << false;
        QTest::newRow("nothing at all") << QList<QUrl>() << onIsland << true << false << false;
        QTest::newRow("drop zones off") << someFiles << onIsland << false << false << false;
        QTest::newRow("dragged out of the island") << someFiles << onIsland << true << true << false;
    }
    void fileDragOpensDropZones()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QPointF, to);
        QFETCH(bool, dropZones);
        QFETCH(bool, internalDrag);
        QFETCH(bool, opens);
        host->dropZones = dropZones;
        host->internalDrag = internalDrag;
        source->press();
        source->startDrag(urls);
        source->moveTo(QPointF(700, 300));
        source->moveTo(to);
        QCOMPARE(host->dropping, opens);
        QCOMPARE(host->log.contains(QStringLiteral("beginDrop")), opens);
        if (opens) {
            QVERIFY(!host->ignores);
            QVERIFY(!host->log.contains(QStringLiteral("entered"))); // hover is suspended
        }
    }

    // The drag's owner answers late, with the pointer already resting in the
    // catch zone: the answer alone opens the drop zones.
    void lateAnswerOpensDropZones()
    {
        source->press();
        source->startDrag();
        source->moveTo(nearLeftOfIsland);
        QVERIFY(!host->dropping);
        source->answerDrag(someFiles);
        QVERIFY(host->dropping);
    }

    void dropEnd_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("endsAfterMs"); // -1: stays open
        QTest::newRow("pointer leaves: 0.45 s") << QStringLiteral("leave") << 450;
        QTest::newRow("pointer leaves and comes back in time") << QStringLiteral("leave,back") << -1;
        QTest::newRow("pointer leaves, back within 28 px below") << QStringLiteral("leave,edge") << -1;
        QTest::newRow("button released on the island: 0.35 s") << QStringLiteral("release") << 350;
        QTest::newRow("away, then released: the earlier deadline stands") << QStringLiteral("leave,release") << 450;
        QTest::newRow("a pointer test sees no drag before the release: 0.3 s") << QStringLiteral("lift,move,release")
                                                                              << 300;
    }
    void dropEnd()
    {
        QFETCH(QString, script);
        QFETCH(int, endsAfterMs);
        source->press();
        source->startDrag(someFiles);
        source->moveTo(onIsland);
        QVERIFY(host->dropping);

        const QDateTime start = clock->now();
        for (const QString &step : script.split(QLatin1Char(','))) {
            if (step == QLatin1String("leave"))
                source->moveTo(QPointF(960, 90)); // beyond the drop range and the catch zone
            else if (step == QLatin1String("lift"))
                source->setButtons(Qt::NoButton);
            else if (step == QLatin1String("back")) {
                clock->advance(200ms);
                source->moveTo(onIsland);
            } else if (step == QLatin1String("edge")) {
                clock->advance(200ms);
                source->moveTo(QPointF(960, 59)); // within 28 px below
            } else if (step == QLatin1String("release"))
                source->release();
            else if (step == QLatin1String("move")) {
                source->moveTo(QPointF(800, 10)); // beyond the drop range
            }
        }
        QList<int> endedAt;
        for (int ms = 0; ms < 2000; ms += 10) {
            if (!host->dropping) {
                endedAt << int(start.msecsTo(clock->now()));
                break;
            }
            clock->advance(10ms);
        }
        QCOMPARE(endedAt, endsAfterMs < 0 ? QList<int>() : QList<int>{endsAfterMs});
    }

    // After a drag has ended, dragging a window across the island with the
    // same selection owner does not reopen the drop zones.
    void finishedDragNeverReopens()
    {
        source->press();
        source->startDrag(someFiles);
        source->moveTo(onIsland);
        QVERIFY(host->dropping);
        source->release();
        source->moveTo(farAway);
        clock->advance(1s);
        QVERIFY(!host->dropping);
        host->log.clear();

        source->press();
        source->moveTo(nearLeftOfIsland);
        source->moveTo(onIsland);
        QVERIFY(!host->dropping);
        QVERIFY(!host->log.contains(QStringLiteral("beginDrop")));
    }

    // A drag that started before the tracker existed never counts.
    void dragFromBeforeStartNeverCounts()
    {
        delete tracker;
        source->press();
        source->startDrag(someFiles);
        tracker = new PointerTracker(*source, *host);
        source->moveTo(onIsland);
        QVERIFY(!host->dropping);
    }

    // End of drop mode with the pointer still over the island: it is entered
    // afresh (the model gets a new pointerEntered).
    void islandEnteredAfreshAfterDrop()
    {
        source->press();
        source->startDrag(someFiles);
        source->moveTo(onIsland);
        source->release();
        host->log.clear();
        clock->advance(350ms);
        QVERIFY(!host->dropping);
        QCOMPARE(host->log, (QStringList{QStringLiteral("endDrop"), QStringLiteral("entered")}));
        QVERIFY(tracker->mouseInside());
    }

    // Leaving the island in the middle of dragging a shelf item out of it:
    // the pointer is re-tested 0.2 s after the button comes up.
    void internalDragEndRetests()
    {
        host->expanded = true;
        source->moveTo(onIsland);
        host->internalDrag = true;
        source->press();
        source->moveTo(farAway);
        clock->advance(1s);
        QVERIFY(host->expanded); // not collapsed while dragging out
        source->release();
        QVERIFY(!host->internalDrag);
        host->log.clear();
        clock->advance(200ms);
        QCOMPARE(host->log, QStringList());
        QVERIFY(host->ignores);
    }
};

QTEST_GUILESS_MAIN(TestPointerTracker)
#include "tst_PointerTracker.moc"
