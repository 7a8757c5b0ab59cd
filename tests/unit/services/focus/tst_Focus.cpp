#include "app/AppDelegate.h"
#include "app/UrlCommandRouter.h"
#include "fakes/FakeNoiseOutput.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingSounds.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "island/pages/FocusPagePresenter.h"
#include "services/Services.h"
#include "services/focus/BrownNoiseGenerator.h"
#include "services/focus/BrownNoisePlayer.h"
#include "services/focus/FocusService.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"

#include <QSignalSpy>
#include <QStandardPaths>

#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The focus service on its own settings, virtual time, a recorded bus and
// recorded sounds.
struct Run {
    TestSettings settings;
    ManualClock clock;
    RecordingSounds sounds;
    QList<IslandEvent> events;
    std::unique_ptr<FocusService> focus;

    Run()
    {
        clock.install();
        FakeNoiseOutput::reset();
        QObject::connect(&EventBus::shared(), &EventBus::posted, &EventBus::shared(),
                         [this](const IslandEvent &e) { events.append(e); });
        focus = std::make_unique<FocusService>(settings, &FakeNoiseOutput::make);
    }
    ~Run() { QObject::disconnect(&EventBus::shared(), &EventBus::posted, nullptr, nullptr); }

    QList<FocusEvent> focusEvents() const
    {
        QList<FocusEvent> out;
        for (const IslandEvent &e : events)
            if (const auto *f = std::get_if<IslandEvent::Focus>(&e.value))
                out.append(f->event);
        return out;
    }
    void advanceMinutes(int minutes) { clock.advance(std::chrono::minutes(minutes)); }
};

} // namespace

class TestFocusService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fullRunWithAutoContinue()
    {
        Run run;
        run.settings.setFocusMinutes(25);
        run.settings.setBreakMinutes(5);
        run.settings.setFocusSessions(3);
        run.settings.setFocusAutoContinue(true);

        run.focus->start(std::nullopt);
        QCOMPARE(run.focus->phase(), FocusPhase::Focus);
        QCOMPARE(run.focus->phaseDuration(), 1500.0);
        // 25 + 5 + 25 + 5 + 25 minutes, each phase timed from its start.
        run.advanceMinutes(25 + 5 + 25 + 5 + 25);
        QCOMPARE(run.focus->phase(), FocusPhase::Idle);
        QCOMPARE(run.focus->session(), 1);

        const QList<FocusEvent> expected = {
            FocusEvent::Started{1, 3},         FocusEvent::BreakStarted{5, 2, 3}, FocusEvent::Started{2, 3},
            FocusEvent::BreakStarted{5, 3, 3}, FocusEvent::Started{3, 3},         FocusEvent::Finished{3},
        };
        QCOMPARE(run.focusEvents(), expected);
        // "Glass" after each of the five automatic completions, not at the start.
        QCOMPARE(run.sounds.played, QStringList(5, u"Glass"_s));
        QCOMPARE(run.clock.pendingCount(), 0);
    }

    void oneSessionFinishesWithoutBreak_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("one") << 1;
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -4;
    }
    void oneSessionFinishesWithoutBreak()
    {
        QFETCH(int, stored);
        Run run;
        run.settings.setFocusSessions(stored);
        run.focus->start(std::nullopt);
        run.focus->completePhase(false);
        QCOMPARE(run.focusEvents(), (QList<FocusEvent>{FocusEvent::Started{1, 1}, FocusEvent::Finished{1}}));
        QCOMPARE(run.focus->phase(), FocusPhase::Idle);
        QVERIFY(run.sounds.played.isEmpty());
    }

    void breakEndWaitsWithoutAutoContinue()
    {
        Run run;
        run.settings.setFocusMinutes(25);
        run.settings.setBreakMinutes(5);
        run.settings.setFocusSessions(2);
        run.settings.setFocusAutoContinue(false);
        run.settings.setFocusSound(true);
        run.focus->start(std::nullopt);
        run.advanceMinutes(30);

        QCOMPARE(run.focus->phase(), FocusPhase::Focus);
        QVERIFY(run.focus->isPaused());
        QCOMPARE(run.focus->session(), 2);
        QCOMPARE(run.focus->remaining(), 1500.0);
        QVERIFY(!run.focus->isNoisePlaying());
        QCOMPARE(run.focusEvents().last(), FocusEvent(FocusEvent::Waiting{2, 2}));
        // Nothing runs while the session waits.
        QCOMPARE(run.clock.pendingCount(), 0);

        const int before = run.focusEvents().size();
        run.focus->resume();
        QVERIFY(run.focus->isNoisePlaying());
        QCOMPARE(run.focusEvents().size(), before);
        run.advanceMinutes(25);
        QCOMPARE(run.focusEvents().last(), FocusEvent(FocusEvent::Finished{2}));
    }

    void holdKeepsTheRemainderAndMovesTheEnd()
    {
        Run run;
        run.settings.setFocusMinutes(25);
        run.settings.setFocusSessions(1);
        run.focus->start(std::nullopt);
        run.clock.advance(60s);
        QCOMPARE(run.focus->remaining(), 1440.0);
        run.focus->pause();
        QCOMPARE(run.clock.pendingCount(), 0);
        QVERIFY(!run.focus->phaseEnd().isValid());
        run.advanceMinutes(10);
        QCOMPARE(run.focus->remaining(), 1440.0);
        run.focus->resume();
        QCOMPARE(run.focus->remaining(), 1440.0);
        QCOMPARE(run.focus->phaseEnd(), run.clock.now().addSecs(1440));
        run.clock.advance(1439s);
        QCOMPARE(run.focus->phase(), FocusPhase::Focus);
        run.clock.advance(1s);
        QCOMPARE(run.focus->phase(), FocusPhase::Idle);
    }

    void skipsPostTheSameEventsWithoutSound()
    {
        Run run;
        run.settings.setFocusSessions(2);
        run.settings.setBreakMinutes(5);
        run.settings.setFocusAutoContinue(true);
        run.focus->start(std::nullopt);
        run.focus->pause();
        // Skipping a held phase begins the next one running.
        run.focus->completePhase(false);
        QCOMPARE(run.focus->phase(), FocusPhase::Pause);
        QVERIFY(!run.focus->isPaused());
        QCOMPARE(run.focusEvents().last(), FocusEvent(FocusEvent::BreakStarted{5, 2, 2}));
        QVERIFY(run.sounds.played.isEmpty());
    }

    void idleIgnoresEverythingButStart()
    {
        Run run;
        QSignalSpy changed(run.focus.get(), &FocusService::changed);
        run.focus->pause();
        run.focus->resume();
        run.focus->completePhase(true);
        QCOMPARE(changed.count(), 0);
        QVERIFY(run.events.isEmpty());
        QVERIFY(run.sounds.played.isEmpty());
    }

    void startingAgainStartsOver()
    {
        Run run;
        run.settings.setFocusSessions(3);
        run.settings.setFocusAutoContinue(true);
        run.focus->start(std::nullopt);
        run.focus->completePhase(false);
        run.focus->completePhase(false);
        QCOMPARE(run.focus->session(), 2);
        run.focus->start(std::nullopt);
        QCOMPARE(run.focus->session(), 1);
        QCOMPARE(run.focusEvents().last(), FocusEvent(FocusEvent::Started{1, 3}));
        // Only the new run's timer is armed.
        QCOMPARE(run.clock.pendingCount(), 1);
    }

    void startWithMinutesStoresThem()
    {
        Run run;
        run.settings.setFocusMinutes(25);
        run.focus->start(50);
        QCOMPARE(run.settings.focusMinutes(), qint64(50));
        QCOMPARE(run.focus->phaseDuration(), 3000.0);
    }

    void shortLengthsCountAsOneMinute()
    {
        Run run;
        run.settings.setFocusMinutes(0);
        run.focus->start(std::nullopt);
        QCOMPARE(run.focus->phaseDuration(), 60.0);
    }

    void sleepEndsOnePhasePerTick()
    {
        Run run;
        run.settings.setFocusMinutes(25);
        run.settings.setBreakMinutes(5);
        run.settings.setFocusSessions(3);
        run.settings.setFocusAutoContinue(true);
        run.focus->start(std::nullopt);
        // The machine sleeps two hours: the clock jumps without ticks.
        const QDateTime wake = run.clock.now().addSecs(7200);
        run.clock.setNow(wake);
        run.clock.advance(1s);
        QCOMPARE(run.focus->phase(), FocusPhase::Pause);
        // The break is timed from the waking tick.
        QCOMPARE(run.focus->phaseEnd(), wake.addSecs(300));
        QCOMPARE(run.focusEvents().size(), 2);
    }

    void loweringSessionsDuringABreak()
    {
        Run run;
        run.settings.setFocusSessions(3);
        run.settings.setBreakMinutes(5);
        run.settings.setFocusAutoContinue(true);
        run.focus->start(std::nullopt);
        run.focus->completePhase(false); // break before session 2
        run.focus->completePhase(false); // session 2
        run.focus->completePhase(false); // break before session 3
        run.settings.setFocusSessions(2);
        run.focus->completePhase(false);
        QCOMPARE(run.focusEvents().last(), FocusEvent(FocusEvent::Started{3, 2}));
        run.focus->completePhase(false);
        QCOMPARE(run.focusEvents().last(), FocusEvent(FocusEvent::Finished{2}));
    }

    void stopKeepsTheLastLength()
    {
        Run run;
        run.settings.setFocusMinutes(50);
        run.focus->start(std::nullopt);
        run.clock.advance(120s);
        run.focus->stop();
        QCOMPARE(run.focus->phase(), FocusPhase::Idle);
        QCOMPARE(run.focus->remaining(), 3000.0);
        QCOMPARE(run.focus->progress(), 0.0);
        QCOMPARE(run.clock.pendingCount(), 0);
        QCOMPARE(run.focusEvents().size(), 1);
    }

    void noiseFollowsThePhase()
    {
        Run run;
        run.settings.setFocusSound(true);
        run.settings.setFocusSessions(2);
        run.settings.setFocusAutoContinue(true);
        run.focus->start(std::nullopt);
        QVERIFY(run.focus->isNoisePlaying());
        QCOMPARE(FakeNoiseOutput::volume, 0.35);
        run.focus->pause();
        QVERIFY(!run.focus->isNoisePlaying());
        run.focus->resume();
        QVERIFY(run.focus->isNoisePlaying());
        QCOMPARE(FakeNoiseOutput::made, 2);
        run.focus->completePhase(false);
        QVERIFY(!run.focus->isNoisePlaying()); // a break is silent
        run.focus->completePhase(false);
        QVERIFY(run.focus->isNoisePlaying());
        run.focus->toggleNoise();
        QVERIFY(!run.settings.focusSound());
        QVERIFY(!run.focus->isNoisePlaying());
        run.focus->stop();
        run.focus->toggleNoise();
        // Idle: the setting changes, the noise stays silent.
        QVERIFY(run.settings.focusSound());
        QVERIFY(!run.focus->isNoisePlaying());
    }

    void taskIsStoredOnlyWhenItChanges()
    {
        Run run;
        QSignalSpy stored(&run.settings, &AppSettings::focusTaskChanged);
        run.focus->setTask(u"  Rapport  "_s);
        QCOMPARE(run.settings.focusTask(), u"  Rapport  "_s);
        QCOMPARE(stored.count(), 1);
        run.focus->setTask(u"  Rapport  "_s);
        QCOMPARE(stored.count(), 1);
        // A new service starts from the stored text.
        FocusService again(run.settings, &FakeNoiseOutput::make);
        QCOMPARE(again.task(), u"  Rapport  "_s);
    }

    void demoIsFrozenAndStoresNothing()
    {
        Run run;
        run.settings.setDemoMode(true);
        // Only a settings write may be waiting.
        const int pending = run.clock.pendingCount();
        run.focus->applyDemo();
        QCOMPARE(run.focus->task(), u"Enfin terminer ce projet"_s);
        QCOMPARE(run.settings.focusTask(), QString());
        QCOMPARE(run.focus->remaining(), 434.0);
        QCOMPARE(run.clock.pendingCount(), pending);
        QVERIFY(!run.focus->isNoisePlaying());
    }
};

class TestBrownNoise : public QObject
{
    Q_OBJECT

private slots:
    void whiteNoiseCoversTheClosedRange()
    {
        QCOMPARE(BrownNoiseGenerator::whiteOf(0), -1.0f);
        QCOMPARE(BrownNoiseGenerator::whiteOf(1u << 23), 0.0f);
        QCOMPARE(BrownNoiseGenerator::whiteOf(1u << 24), 1.0f);
    }

    void samplesStayBoundedAndSmooth()
    {
        BrownNoiseGenerator generator(42);
        generator.open(QIODevice::ReadOnly);
        const QByteArray bytes = generator.read(200000 * sizeof(float));
        QCOMPARE(bytes.size(), qsizetype(200000 * sizeof(float)));
        const auto *samples = reinterpret_cast<const float *>(bytes.constData());
        float previous = 0;
        float largestStep = 0;
        float largest = 0;
        for (int i = 0; i < 200000; ++i) {
            QVERIFY(std::isfinite(samples[i]));
            largest = std::max(largest, std::abs(samples[i]));
            largestStep = std::max(largestStep, std::abs(samples[i] - previous));
            previous = samples[i];
        }
        QVERIFY2(largest <= 1.05f, qPrintable(QString::number(largest)));
        QVERIFY2(largestStep <= 0.0415f, qPrintable(QString::number(largestStep)));
        // Brown, not silent.
        QVERIFY(largest > 0.05f);
    }

    void playerStartsOnceAndStaysSilentWithoutDevice()
    {
        FakeNoiseOutput::reset();
        BrownNoisePlayer player(&FakeNoiseOutput::make);
        player.start();
        player.start();
        QVERIFY(player.isPlaying());
        QCOMPARE(FakeNoiseOutput::started, 1);
        player.stop();
        player.stop();
        QCOMPARE(FakeNoiseOutput::stopped, 1);

        FakeNoiseOutput::rate = 0;
        player.start();
        QVERIFY(!player.isPlaying());
        QCOMPARE(FakeNoiseOutput::started, 1);
        // A device appears: the next request plays.
        FakeNoiseOutput::rate = 44100;
        player.start();
        QVERIFY(player.isPlaying());
    }

    void failureIsLoggedAndRetried()
    {
        FakeNoiseOutput::reset();
        FakeNoiseOutput::fails = true;
        BrownNoisePlayer player(&FakeNoiseOutput::make);
        QTest::ignoreMessage(QtWarningMsg, "bruit de fond indisponible : la sortie audio n’a pas pu être ouverte");
        player.start();
        QVERIFY(!player.isPlaying());
        FakeNoiseOutput::fails = false;
        player.start();
        QVERIFY(player.isPlaying());
    }
};

class TestFocusPagePresenter : public QObject
{
    Q_OBJECT

private slots:
    void titles_data()
    {
        QTest::addColumn<bool>("isBreak");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << false << QString() << u"Session de concentration"_s;
        QTest::newRow("blanks") << false << u" \t "_s << u"Session de concentration"_s;
        QTest::newRow("trimmed") << false << u"  Rapport\t"_s << u"Rapport"_s;
        QTest::newRow("line break kept") << false << u"Rapport\n"_s << u"Rapport\n"_s;
        QTest::newRow("break") << true << u"Rapport"_s << u"Pause"_s;
    }
    void titles()
    {
        QFETCH(bool, isBreak);
        QFETCH(QString, task);
        QFETCH(QString, title);
        QCOMPARE(FocusPagePresenter::title(isBreak, task), title);
    }

    void subtitles_data()
    {
        QTest::addColumn<bool>("isBreak");
        QTest::addColumn<bool>("isPaused");
        QTest::addColumn<int>("session");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<qint64>("sessions");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("running") << false << false << 2 << 720.0 << qint64(3) << u"14:32 · 2/3"_s;
        QTest::newRow("held") << false << true << 2 << 720.0 << qint64(3) << u"14:32 · 2/3 · en pause"_s;
        QTest::newRow("break") << true << false << 2 << 1020.0 << qint64(3) << u"Reprise à 14:37 · 3/3"_s;
        QTest::newRow("one session") << false << false << 1 << 720.0 << qint64(0) << u"14:32 · 1/1"_s;
    }
    void subtitles()
    {
        QFETCH(bool, isBreak);
        QFETCH(bool, isPaused);
        QFETCH(int, session);
        QFETCH(double, remaining);
        QFETCH(qint64, sessions);
        QFETCH(QString, subtitle);
        const QDateTime now(QDate(2026, 3, 14), QTime(14, 20));
        QCOMPARE(FocusPagePresenter::subtitle(isBreak, isPaused, session, remaining, sessions, now), subtitle);
    }

    void planAndTimes()
    {
        QCOMPARE(FocusPagePresenter::plan(3, 5), u"3 × · pause 5 min"_s);
        QCOMPARE(FocusPagePresenter::plan(0, -2), u"0 × · pause -2 min"_s);
        QCOMPARE(FocusPagePresenter::elapsedText(1500, 1600), u"0:00"_s);
        QCOMPARE(FocusPagePresenter::elapsedText(5400, 1), u"1:29:59"_s);
        QCOMPARE(FocusPagePresenter::remainingText(754), u"-12:34"_s);
        QCOMPARE(FocusPagePresenter::fillWidth(300, 0), 5.0);
        QCOMPARE(FocusPagePresenter::fillWidth(300, 0.5), 150.0);
    }
};

// The focus URL commands reach the service through the application delegate.
class TestFocusCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void commandsDriveTheRun()
    {
        ManualClock clock;
        clock.install();
        RecordingSounds sounds;
        AppSettings &settings = *Services::shared().settings();
        settings.setDemoMode(false);
        settings.setFocusSessions(2);
        settings.setFocusSound(false);
        settings.setFocusAutoContinue(true);
        AppDelegate delegate(Services::shared(), [] { return QList<ScreenPlacement::ScreenInfo>(); });
        FocusService &focus = *Services::shared().focus();

        UrlCommandRouter::handle(u"orvo://focus/start"_s, delegate);
        QCOMPARE(focus.phase(), FocusPhase::Focus);
        UrlCommandRouter::handle(u"orvo://focus/pause"_s, delegate);
        QVERIFY(focus.isPaused());
        UrlCommandRouter::handle(u"orvo://focus/pause"_s, delegate);
        QVERIFY(!focus.isPaused());
        UrlCommandRouter::handle(u"orvo://focus/skip"_s, delegate);
        QCOMPARE(focus.phase(), FocusPhase::Pause);
        QVERIFY(sounds.played.isEmpty());
        UrlCommandRouter::handle(u"orvo://focus/stop"_s, delegate);
        QCOMPARE(focus.phase(), FocusPhase::Idle);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestFocusService, TestBrownNoise, TestFocusPagePresenter, TestFocusCommands)

#include "tst_Focus.moc"
