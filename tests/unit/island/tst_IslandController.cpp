#include "fakes/FakePointerSource.h"
#include "fakes/ManualClock.h"
#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "shared/AppSettings.h"
#include "services/Services.h"

#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using ScreenPlacement::Canvas;
using ScreenPlacement::ScreenInfo;

namespace {

// An external screen first (1920 wide, 28 px top bar) and a notched laptop
// screen to its right.
QList<ScreenInfo> twoScreens()
{
    ScreenInfo external;
    external.frame = QRectF(0, 0, 1920, 1080);
    external.available = QRectF(0, 28, 1920, 1052);
    ScreenInfo laptop;
    laptop.frame = QRectF(1920, 0, 1512, 982);
    laptop.available = QRectF(1920, 32, 1512, 950);
    laptop.topSafeInset = 32;
    laptop.auxiliaryTopLeftWidth = 666;
    laptop.auxiliaryTopRightWidth = 666;
    return {external, laptop};
}

} // namespace

// The controller on the real model in demo mode, offscreen, on virtual time.
class TestIslandController : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    AppSettings &settings() { return *Services::shared().settings(); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        settings().setDemoMode(true);
    }
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        m_clock->install();
        settings().setDisplay(DisplayChoice::BuiltIn);
    }
    void cleanup() { m_clock.reset(); }

    void placesOnTheChosenScreen()
    {
        IslandModel model(Services::shared());
        IslandController controller(model, settings(), twoScreens);
        // Built-in: the notched laptop screen, although it is second.
        QCOMPARE(model.geometry().notchSize, QSizeF(180, 32));
        QVERIFY(model.geometry().hasNotch);
        QCOMPARE(controller.panel().geometry(), QRect(1920 + 501, 0, 510, 46));
        QVERIFY(controller.panel().isVisible());
        // The outline takes clicks, centred at the top of the panel.
        const QRectF outline = controller.islandRect();
        QCOMPARE(outline.top(), 0.0);
        QCOMPARE(outline.center().x(), 255.0);
        QCOMPARE(controller.panel().inputRegion(), QRegion(outline.toAlignedRect()));

        settings().setDisplay(DisplayChoice::Main);
        QCOMPARE(model.geometry().notchSize, QSizeF(180, 32)); // on the next turn only
        m_clock->runPosted();
        QCOMPARE(model.geometry().notchSize, QSizeF(150, 28));
        QVERIFY(!model.geometry().hasNotch);
        QCOMPARE(controller.panel().geometry(), QRect(705, 0, 510, 42));
    }

    // On Linux no screen reports a camera housing: built-in is the laptop's
    // internal panel, and the setting moves the island between screens.
    void builtInIsTheInternalPanel()
    {
        const auto screens = [] {
            ScreenInfo external;
            external.frame = QRectF(0, 0, 1920, 1080);
            external.available = external.frame;
            external.name = u"DP-1"_qs;
            ScreenInfo laptop;
            laptop.frame = QRectF(1920, 0, 1600, 1000);
            laptop.available = laptop.frame;
            laptop.name = u"eDP-1"_qs;
            return QList<ScreenInfo>{external, laptop};
        };
        IslandModel model(Services::shared());
        IslandController controller(model, settings(), screens);
        QCOMPARE(model.geometry().screenFrame, QRectF(1920, 0, 1600, 1000));
        settings().setDisplay(DisplayChoice::Main);
        m_clock->runPosted();
        QCOMPARE(model.geometry().screenFrame, QRectF(0, 0, 1920, 1080));
        QVERIFY(controller.panel().geometry().right() < 1920);
        settings().setDisplay(DisplayChoice::BuiltIn);
        m_clock->runPosted();
        QVERIFY(controller.panel().geometry().left() >= 1920);
    }

    void noScreenChangesNothing()
    {
        IslandModel model(Services::shared());
        const NotchGeometry before = model.geometry();
        IslandController controller(model, settings(), [] { return QList<ScreenInfo>{}; });
        QVERIFY(!controller.screen());
        QCOMPARE(model.geometry(), before);
    }

    void growsForExpandedShrinksLater()
    {
        IslandModel model(Services::shared());
        IslandController controller(model, settings(), twoScreens);
        QCOMPARE(controller.canvas(), Canvas::Small);
        model.expand(IslandPage::Weather);
        QCOMPARE(controller.canvas(), Canvas::Large);
        QCOMPARE(controller.panel().height(), 32 + 166);
        model.collapse();
        m_clock->advance(699ms);
        QCOMPARE(controller.panel().height(), 32 + 166);
        m_clock->advance(1ms);
        QCOMPARE(controller.panel().height(), 32 + 14);
    }

    // Without a compositor the panel is clipped to the island's outline as it
    // is drawn: rounded corners cut away, and growing with the island rather
    // than jumping to its final size.
    void clipFollowsTheDrawnOutline()
    {
        IslandModel model(Services::shared());
        IslandController controller(model, settings(), twoScreens);
        QVERIFY(!controller.panel().hasCompositor());
        const QRect island = controller.islandRect().toAlignedRect();
        QTRY_COMPARE_WITH_TIMEOUT(controller.panel().visibleRegion().boundingRect(), island, 10000);
        const QRegion clip = controller.panel().visibleRegion();
        QVERIFY(clip.contains(island.center()));
        // The bottom corners are rounded away.
        QVERIFY(!clip.contains(QPoint(island.left(), island.bottom())));
        QVERIFY(!clip.contains(QPoint(island.right(), island.bottom())));

        model.expand(IslandPage::Weather);
        const QRect expanded = controller.islandRect().toAlignedRect();
        QVERIFY(expanded.height() > island.height() + 100);
        // Still the drawn outline right after the change, then the open one.
        QVERIFY(controller.panel().visibleRegion().boundingRect().height() < expanded.height());
        // (The shoulders' thin tips fall between pixels.)
        const auto nearExpanded = [&] {
            const QRect r = controller.panel().visibleRegion().boundingRect();
            return r.top() == expanded.top() && r.bottom() == expanded.bottom()
                && std::abs(r.left() - expanded.left()) <= 3 && std::abs(r.right() - expanded.right()) <= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(nearExpanded(), 10000);
    }

    void pointerDecidesWhereClicksGo()
    {
        settings().setDisplay(DisplayChoice::Main);
        IslandModel model(Services::shared());
        IslandController controller(model, settings(), twoScreens);
        FakePointerSource pointer;
        pointer.moveTo(QPointF(100, 500));
        controller.attachPointer(pointer);
        // Pointer away: everything but the outline goes through to the
        // windows below (a drag arriving on the outline before the pointer's
        // motion is handled still finds the panel).
        QVERIFY(controller.ignoresMouseEvents());
        QCOMPARE(controller.panel().inputRegion(), QRegion(controller.islandRect().toAlignedRect()));
        // Over the island: the outline takes clicks.
        pointer.moveTo(QPointF(960, 10));
        m_clock->runPosted();
        QVERIFY(!controller.ignoresMouseEvents());
        QCOMPARE(controller.panel().inputRegion(), QRegion(controller.islandRect().toAlignedRect()));
    }
};

QTEST_MAIN(TestIslandController)
#include "tst_IslandController.moc"
