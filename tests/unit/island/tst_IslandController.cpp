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
