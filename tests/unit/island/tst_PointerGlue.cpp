#include "fakes/FakePointerSource.h"
#include "fakes/ManualClock.h"
#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "island/IslandPanelInput.h"
#include "platform/IslandPanel.h"
#include "shared/AppSettings.h"
#include "services/Services.h"
#include "shared/UserDefaults.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The pointer glue on the real island model and panel (offscreen), with a
// scripted pointer and virtual time.
class TestPointerGlue : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<ManualClock> clock;
    AppSettings *settings = nullptr;
    std::unique_ptr<Services> services;
    std::unique_ptr<IslandModel> model;
    std::unique_ptr<IslandController> controller;
    std::unique_ptr<FakePointerSource> source;

    static QList<ScreenPlacement::ScreenInfo> oneScreen()
    {
        ScreenPlacement::ScreenInfo s;
        s.frame = QRectF(0, 0, 1920, 1080);
        s.available = QRectF(0, 27, 1920, 1053);
        return {s};
    }

    // A point over the island, in global coordinates.
    QPointF onIsland() const { return QPointF(960, model->size().height() / 2); }

private Q_SLOTS:
    void initTestCase()
    {
        // The program's settings live under this test's own folder.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        clock = std::make_unique<ManualClock>();
        clock->install();
        settings = &AppSettings::shared();
        settings->setOpenMode(SettingsEnums::OpenMode::Hover);
        settings->setHoverDelay(0.18);
        services = std::make_unique<Services>(*settings);
        model = std::make_unique<IslandModel>(*services);
        controller = std::make_unique<IslandController>(*model, *settings, &TestPointerGlue::oneScreen);
        clock->runPosted();
        source = std::make_unique<FakePointerSource>();
        source->moveTo(QPointF(300, 700));
        controller->attachPointer(*source);
        clock->runPosted();
    }
    void cleanup()
    {
        controller.reset();
        source.reset();
        model.reset();
        services.reset();
        clock.reset();
    }

    void hoverOpensAndClickElsewhereCloses()
    {
        const QRegion outline = controller->panel().inputRegion();
        source->moveTo(onIsland());
        QCOMPARE(model->state(), IslandModel::State::Peek);
        QVERIFY(!controller->ignoresMouseEvents());
        clock->advance(200ms);
        clock->runPosted();
        QCOMPARE(model->state(), IslandModel::State::Expanded);

        source->moveTo(QPointF(300, 700));
        source->press();
        source->release();
        clock->advance(300ms);
        clock->runPosted();
        QCOMPARE(model->state(), IslandModel::State::Collapsed);
        clock->advance(1s);
        clock->runPosted();
        QVERIFY(!!controller->ignoresMouseEvents());
        Q_UNUSED(outline);
    }

    void wheelOverTheIslandTurnsPages()
    {
        source->moveTo(onIsland());
        model->expand();
        clock->runPosted();
        const IslandPage before = model->selectedPage();
        QWheelEvent wheel(QPointF(10, 10), onIsland(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QVERIFY(QCoreApplication::sendEvent(&controller->panel(), &wheel));
        clock->runPosted();
        QVERIFY(model->selectedPage() != before);
    }

    // A two-finger pull down over the collapsed island opens it; X11 sends
    // the steps without phases.
    void touchpadPullOpens()
    {
        source->moveTo(onIsland());
        settings->setOpenMode(SettingsEnums::OpenMode::Click);
        QCOMPARE(model->state(), IslandModel::State::Peek);
        const QPointingDevice touchpad(u"touchpad"_s, 42, QInputDevice::DeviceType::TouchPad,
                                       QPointingDevice::PointerType::Finger, QInputDevice::Capability::Scroll, 2, 0);
        for (int i = 0; i < 5; ++i) {
            // Fingers moving down without natural scrolling: negative deltas.
            QWheelEvent step(QPointF(10, 10), onIsland(), QPoint(0, -8), QPoint(0, -64), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, &touchpad);
            QCoreApplication::sendEvent(&controller->panel(), &step);
        }
        clock->runPosted();
        QCOMPARE(model->state(), IslandModel::State::Expanded);
    }

    void fileDragOpensAndEndsDropMode()
    {
        source->press();
        source->startDrag({QUrl::fromLocalFile(u"/tmp/a.txt"_s)});
        source->moveTo(QPointF(700, 300));
        source->moveTo(onIsland());
        clock->runPosted();
        QVERIFY(model->dropMode());
        QVERIFY(!controller->ignoresMouseEvents());
        source->moveTo(QPointF(700, 300));
        source->release();
        clock->advance(500ms);
        clock->runPosted();
        QVERIFY(!model->dropMode());
    }

    void keyboardOnlyWhileEditing()
    {
        IslandPanel &panel = controller->panel();
        QVERIFY(panel.flags() & Qt::WindowDoesNotAcceptFocus);
        model->setEditingText(true);
        QVERIFY(!(panel.flags() & Qt::WindowDoesNotAcceptFocus));
        model->setEditingText(false);
        QVERIFY(panel.flags() & Qt::WindowDoesNotAcceptFocus);
    }
};

QTEST_MAIN(TestPointerGlue)
#include "tst_PointerGlue.moc"
