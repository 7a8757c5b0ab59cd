#include "app/AppDelegate.h"
#include "app/StatusItemController.h"
#include "fakes/FakePointerSource.h"
#include "fakes/ManualClock.h"
#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "settings/SettingsWindowController.h"
#include "shared/AppSettings.h"
#include "services/Services.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using ScreenPlacement::ScreenInfo;

namespace {

// One 1920×1080 screen with a 32 px top bar.
QList<ScreenInfo> oneScreen()
{
    ScreenInfo s;
    s.frame = QRectF(0, 0, 1920, 1080);
    s.available = QRectF(0, 32, 1920, 1048);
    return {s};
}

} // namespace

// The delegate on the real services in demo mode, on virtual time.
class TestAppDelegate : public QObject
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
        settings().setOnboarded(false);
        settings().setShowMenuBarIcon(false);
    }
    void cleanup() { m_clock.reset(); }

    void firstLaunch()
    {
        AppDelegate delegate(Services::shared(), oneScreen);
        QVERIFY(!delegate.model());
        delegate.applicationDidFinishLaunching();

        QVERIFY(delegate.model());
        QVERIFY(delegate.island());
        QVERIFY(delegate.settingsWindow());
        QCOMPARE(delegate.settingsWindow()->router().pane(), SettingsPane::General);
        QVERIFY(!delegate.settingsWindow()->window());
        // The island measured the screen into the model and sits at the top centre.
        QCOMPARE(delegate.model()->geometry().notchSize, QSizeF(150, 32));
        QVERIFY(delegate.island()->panel().isVisible());
        QCOMPARE(delegate.island()->panel().geometry(), QRect(705, 0, 510, 46));
        // Onboarded at once; the connections pane only 0.8 s later.
        QVERIFY(settings().onboarded());
        m_clock->advance(799ms);
        QVERIFY(!delegate.settingsWindow()->window());
        m_clock->advance(1ms);
        QVERIFY(delegate.settingsWindow()->window());
        QCOMPARE(delegate.settingsWindow()->router().pane(), SettingsPane::Connections);
    }

    void demoUrlsRaiseUsageAlerts()
    {
        // orvo://demo/claude and orvo://demo/codex fire each service's test
        // alert: a banner from the demo usage (42 % and 23 %, step 10).
        settings().setOnboarded(true);
        settings().setClaudeAlertSound(false);
        settings().setCodexAlertSound(false);
        settings().setClaudeSystemNotification(false);
        settings().setCodexSystemNotification(false);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        delegate.openUrls({u"orvo://demo/claude"_qs});
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), delegate.model()->transient().has_value()), 10000);
        const auto *claude = std::get_if<Transient::Kind::Claude>(&delegate.model()->transient()->kind.value);
        QVERIFY(claude);
        QCOMPARE(claude->alert.percent, 40);
        QCOMPARE(claude->alert.utilization, 42.0);

        delegate.openUrls({u"orvo://demo/codex"_qs});
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), m_clock->advance(100ms),
                                  std::holds_alternative<Transient::Kind::Codex>(delegate.model()->transient()->kind.value)),
                                 10000);
        QCOMPARE(std::get<Transient::Kind::Codex>(delegate.model()->transient()->kind.value).alert.percent, 20);
    }

    void laterLaunchOpensNothing()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        m_clock->advance(5s);
        QVERIFY(!delegate.settingsWindow()->window());
    }

    void quittingEarlyStillOnboards()
    {
        {
            AppDelegate delegate(Services::shared(), oneScreen);
            delegate.applicationDidFinishLaunching();
        }
        m_clock->advance(5s); // the delayed show finds no delegate
        QVERIFY(settings().onboarded());
    }

    void menuBarIconFollowsTheSetting()
    {
        settings().setOnboarded(true);
        settings().setShowMenuBarIcon(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        QVERIFY(!delegate.statusItem()); // first value comes on the next turn
        m_clock->runPosted();
        StatusItemController *first = delegate.statusItem();
        QVERIFY(first);

        settings().setShowMenuBarIcon(false);
        QVERIFY(delegate.statusItem()); // delivered on the main queue
        m_clock->runPosted();
        QVERIFY(!delegate.statusItem());

        settings().setShowMenuBarIcon(true);
        m_clock->runPosted();
        QVERIFY(delegate.statusItem());
    }

    // The panel draws the status item: clicking it is a click outside the
    // program's windows, and its menu must still find the island open and
    // offer to close it.
    void closingTheIslandFromThePanelsMenu()
    {
        settings().setOnboarded(true);
        settings().setShowMenuBarIcon(true);
        settings().setCollapseOnLeave(false);
        FakePointerSource pointer; // outlives the delegate that follows it
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        m_clock->runPosted();
        pointer.moveTo(QPointF(300, 700));
        delegate.island()->attachPointer(pointer);
        delegate.expandIsland(QString());
        QCOMPARE(delegate.model()->state(), IslandModel::State::Expanded);

        const auto menuTitles = [&] {
            QStringList titles;
            for (QAction *action : delegate.statusItem()->menu()->actions())
                titles << action->text();
            return titles;
        };
        pointer.pressAt(QPointF(1800, 10)); // the tray, in the panel's window
        pointer.release();
        delegate.menuOpening(); // as the host asks for the menu
        emit delegate.statusItem()->menu()->aboutToShow();
        m_clock->advance(2s);
        m_clock->runPosted();
        QCOMPARE(delegate.model()->state(), IslandModel::State::Expanded);
        QVERIFY(menuTitles().contains(u"Refermer l'île"_qs));
        QVERIFY(!menuTitles().contains(u"Ouvrir l'île"_qs));
        for (QAction *action : delegate.statusItem()->menu()->actions()) {
            if (action->text() == u"Refermer l'île"_qs)
                action->trigger();
        }
        m_clock->advance(2s);
        m_clock->runPosted();
        QCOMPARE(delegate.model()->state(), IslandModel::State::Collapsed);

        // A click elsewhere that opens no menu of ours still closes it.
        delegate.expandIsland(QString());
        pointer.pressAt(QPointF(300, 700));
        pointer.release();
        m_clock->advance(2s);
        m_clock->runPosted();
        QCOMPARE(delegate.model()->state(), IslandModel::State::Collapsed);
        emit delegate.statusItem()->menu()->aboutToShow();
        QVERIFY(menuTitles().contains(u"Ouvrir l'île"_qs));
        settings().setCollapseOnLeave(true);
    }

    void menuBarIconOffAtLaunch()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        m_clock->runPosted();
        QVERIFY(!delegate.statusItem());
    }

    void urlsBeforeLaunchWaitAndKeepTheirOrder()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.openUrls({u"orvo://open/weather"_qs, u"orvo://settings/about"_qs});
        delegate.openUrls({u"orvo://page/calendar"_qs});
        QVERIFY(!delegate.settingsWindow());
        delegate.applicationDidFinishLaunching();
        QCOMPARE(delegate.model()->state(), IslandModel::State::Expanded);
        QCOMPARE(delegate.model()->selectedPage(), IslandPage::Calendar);
        QVERIFY(delegate.settingsWindow()->window());
        QCOMPARE(delegate.settingsWindow()->router().pane(), SettingsPane::About);

        delegate.openUrls({u"orvo://close"_qs});
        QCOMPARE(delegate.model()->state(), IslandModel::State::Collapsed);
    }

    void settingsFromModelAndReopen()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        delegate.model()->openSettings(u"claude"_qs);
        QCOMPARE(delegate.settingsWindow()->router().pane(), SettingsPane::Claude);
        delegate.settingsWindow()->window()->hide();
        QVERIFY(!delegate.applicationShouldHandleReopen());
        QVERIFY(delegate.settingsWindow()->window()->isVisible());
        QCOMPARE(delegate.settingsWindow()->router().pane(), SettingsPane::Claude);
    }

    void demoVolumeShowsWings()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        delegate.handle(u"orvo://demo/volume"_qs);
        QVERIFY(delegate.model()->transient());
        QCOMPARE(delegate.model()->transient()->kind.category(), u"volume"_qs);
        delegate.handle(u"orvo://demo/lowbattery"_qs);
        QCOMPARE(delegate.model()->transient()->kind.which(), Transient::Case::LowBattery);
        // A banner makes the panel tall at once.
        QCOMPARE(delegate.island()->canvas(), ScreenPlacement::Canvas::Large);
    }

    void captureUrlWritesReportAndWindows()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        delegate.showSettings(u"general"_qs);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"report"_qs);
        delegate.handle(u"orvo://capture?dir="_qs + folder);
        // The panel is window 0, the settings window window 1.
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        QCOMPARE(names, (QStringList{u"island.png"_qs, u"state.txt"_qs, u"window-1-layers.png"_qs,
                                     u"window-1.pdf"_qs, u"window-1.png"_qs}));
        QFile state(QDir(folder).filePath(u"state.txt"_qs));
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(state.readAll()).split(u'\n');
        QCOMPARE(lines.size(), 17);
        QVERIFY(lines.at(0).startsWith(u"island.state=collapsed "_qs));
        QVERIFY(lines.at(15).startsWith(u"window \"Veyra\" visible=true frame=(705.0, 0.0, 510.0, 46.0)"_qs));
        QVERIFY(lines.at(16).startsWith(u"window \"Réglages de Veyra\" visible=true"_qs));
    }

    // A page that opens capture links in a loop makes three folders, not a
    // hundred; the island still answers a script's pace afterwards.
    void burstOfOutsideUrlsIsCut()
    {
        settings().setOnboarded(true);
        AppDelegate delegate(Services::shared(), oneScreen);
        delegate.applicationDidFinishLaunching();
        QTemporaryDir dir;
        QStringList flood;
        for (int n = 0; n < 100; ++n)
            flood << u"orvo://capture?dir="_qs + dir.filePath(u"c"_qs + QString::number(n));
        QTest::ignoreMessage(QtWarningMsg, "url commands: too many from outside at once; dropping them until the pace slows");
        delegate.openUrls(flood);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);

        m_clock->advance(2s);
        QTest::ignoreMessage(QtInfoMsg, "url commands: 97 dropped in the last burst");
        delegate.openUrls({u"orvo://open/weather"_qs});
        QCOMPARE(delegate.model()->state(), IslandModel::State::Expanded);
        for (int n = 0; n < 20; ++n) {
            m_clock->advance(1s);
            delegate.openUrls({n % 2 ? u"orvo://open"_qs : u"orvo://close"_qs});
            QCOMPARE(delegate.model()->state(), n % 2 ? IslandModel::State::Expanded : IslandModel::State::Collapsed);
        }
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_AppDelegate.moc"
