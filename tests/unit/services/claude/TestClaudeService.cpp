#include "TestClaudeService.h"

#include "fakes/ManualClock.h"
#include "fakes/MemorySecretStore.h"
#include "fakes/RecordingSounds.h"
#include "fakes/TestSettings.h"
#include "fakes/usage/RecordingNotifier.h"
#include "fakes/usage/FakeSecretTool.h"
#include "fakes/usage/RecordingKeyringLock.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeUsageService.h"
#include "services/usage/UsageWorkers.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"
#include "shared/Keychain.h"
#include "shared/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Source = SettingsEnums::ClaudeSource;

namespace {

struct Fixture {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<TestSettings> settings;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    MemorySecretStore &keychain = *secrets;
    // Claude Code's login is looked for (start, detection) in a keyring and
    // a home of the test's own.
    FakeSecretTool secretTool;
    std::shared_ptr<RecordingKeyringLock> keyring = std::make_shared<RecordingKeyringLock>();
    std::unique_ptr<ClaudeUsageService> service;
    // Fetches asked for, oldest first, each with its inputs and its reply.
    struct Fetch {
        ClaudeUsageFetch::Inputs inputs;
        std::function<void(const ClaudeUsageFetch::Result &)> done;
    };
    QList<Fetch> fetches;
    RecordingSounds recordedSounds;
    QStringList &sounds = recordedSounds.played;
    RecordingNotifier notifier;
    QList<std::pair<QString, QString>> &notifications = notifier.notifications;
    QList<ClaudeAlert> alerts;

    Fixture()
    {
        clock.install();
        settings = std::make_unique<TestSettings>();
        for (const QString &key : UserDefaults::shared().keys()) {
            if (key.startsWith(u"claude."_s))
                UserDefaults::shared().remove(key);
        }
        service = std::make_unique<ClaudeUsageService>(
            *settings, ClaudeUsageService::Platform{{}, secretTool.store(dir.path()), keyring, std::make_shared<Keychain>(secrets)});
        service->setFetcher([this](const ClaudeUsageFetch::Inputs &inputs, auto done) { fetches.append({inputs, done}); });
        service->alerts().setNotifier(notifier);
        QObject::connect(&EventBus::shared(), &EventBus::posted, service.get(), [this](const IslandEvent &event) {
            if (const auto *claude = std::get_if<IslandEvent::ClaudeAlert>(&event.value))
                alerts.append(claude->alert);
        });
    }

    ~Fixture()
    {
        service.reset();
        // A detection still running uses the fake until it ends.
        UsageWorkers::fetches().waitForDone();
    }

    // Lets the keychain's thread answer and its answer come back.
    bool settle(int count, int timeoutMs = 10'000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (fetches.size() < count && !deadline.hasExpired()) {
            clock.runPosted();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        clock.runPosted();
        return fetches.size() == count;
    }

    // No further fetch starts. Every fetch starts with a read on the
    // keychain's worker whose answer is posted to the main queue: once that
    // worker is idle and nothing posted waits, whatever the last step
    // started has reached the fetcher.
    bool noFetchBeyond(int count)
    {
        do {
            clock.runPosted();
            if (!UsageWorkers::keychain().waitForDone(10'000))
                return false;
        } while (clock.postedCount() > 0);
        return fetches.size() == count;
    }

    static ClaudeUsageFetch::Result usage(double five, std::optional<double> week = std::nullopt,
                                          QDateTime reset = {}, std::optional<QString> plan = std::nullopt)
    {
        ClaudeUsage u;
        u.fiveHour = ClaudeLimit{five, reset};
        if (week)
            u.sevenDay = ClaudeLimit{*week, reset};
        u.fetchedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        return {ClaudeUsageFetch::Success{u, plan}, std::nullopt, ClaudeUsageFetch::Result::OwnCopy::Keep, {}};
    }

    static ClaudeUsageFetch::Result failure(const ClaudeError &error)
    {
        return {error, std::nullopt, ClaudeUsageFetch::Result::OwnCopy::Keep, {}};
    }

    // One whole fetch: refresh, wait for it, answer it.
    void round(const ClaudeUsageFetch::Result &result)
    {
        const int before = int(fetches.size());
        service->refresh();
        QVERIFY(settle(before + 1));
        fetches.last().done(result);
    }
};

std::unique_ptr<Fixture> f;

} // namespace

void TestClaudeService::init()
{
    f = std::make_unique<Fixture>();
}

void TestClaudeService::cleanup()
{
    f.reset();
}

void TestClaudeService::sourceOffClearsAndStops()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->start();
    QVERIFY(f->settle(1));
    f->fetches[0].done(Fixture::usage(10));
    QVERIFY(f->service->usage());
    f->settings->setClaudeSource(Source::Off);
    f->clock.advance(300ms);
    QCOMPARE(f->service->status(), ClaudeStatus::off());
    QVERIFY(!f->service->usage());
    QCOMPARE(f->service->core().timerInterval(), 0ms);
    f->service->refresh();
    f->clock.runPosted();
    QCOMPARE(f->fetches.size(), 1);
}

void TestClaudeService::loadingThenOkThenFailureKeepsUsage()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    QSignalSpy statusSpy(f->service.get(), &ClaudeUsageService::statusChanged);
    f->service->refresh();
    QCOMPARE(f->service->status(), ClaudeStatus::loading());
    QVERIFY(f->settle(1));
    f->fetches.last().done(Fixture::usage(42, 31, {}, u"max"_s));
    QCOMPARE(f->service->status(), ClaudeStatus::ok());
    QCOMPARE(f->service->usage()->fiveHour->utilization, 42.0);
    QCOMPARE(f->service->plan(), std::optional<QString>(u"max"_s));
    QCOMPARE(statusSpy.count(), 2);

    // With a usage shown, a fetch keeps the status; ok is not announced again.
    f->round(Fixture::usage(43));
    QCOMPARE(statusSpy.count(), 2);
    QCOMPARE(f->service->plan(), std::optional<QString>(u"max"_s)); // never cleared

    f->round(Fixture::failure(ClaudeError::http(500)));
    QCOMPARE(f->service->status(), ClaudeStatus::failed(u"Réponse inattendue du serveur (HTTP 500)."_s));
    QCOMPARE(f->service->usage()->fiveHour->utilization, 43.0);
    QVERIFY(!f->service->core().inFlight());
}

void TestClaudeService::singleFlightAndRefreshAskedDuringFetch()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->refresh();
    QVERIFY(f->settle(1));
    f->service->refresh();
    f->service->refresh();
    QVERIFY(f->noFetchBeyond(1)); // still one fetch
    QVERIFY(f->service->core().refreshPending());
    f->fetches[0].done(Fixture::usage(10));
    // The refresh asked for during the fetch runs now, once.
    QVERIFY(f->settle(2));
    f->fetches[1].done(Fixture::usage(20));
    QVERIFY(f->noFetchBeyond(2));
    QCOMPARE(f->service->usage()->fiveHour->utilization, 20.0);
}

void TestClaudeService::fetchStartedBeforeSourceChangeNeverPublishes()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->start();
    QVERIFY(f->settle(1));
    f->settings->setClaudeSource(Source::WebSession);
    // The old source's answer comes in: dropped.
    f->fetches[0].done(Fixture::usage(99));
    QVERIFY(!f->service->usage());
    QCOMPARE(f->service->status(), ClaudeStatus::loading());
    QVERIFY(f->alerts.isEmpty());
    // The new source is read after the debounce.
    f->clock.advance(300ms);
    QVERIFY(f->settle(2));
    QCOMPARE(f->fetches[1].inputs.source, Source::WebSession);
    f->fetches[1].done(Fixture::usage(5));
    QCOMPARE(f->service->usage()->fiveHour->utilization, 5.0);
}

void TestClaudeService::fetchStartedBeforeSourceOffNeverPublishes()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->start();
    QVERIFY(f->settle(1));
    f->settings->setClaudeSource(Source::Off);
    f->clock.advance(300ms);
    QCOMPARE(f->service->status(), ClaudeStatus::off());
    f->fetches[0].done(Fixture::failure(ClaudeError::unauthorized()));
    QCOMPARE(f->service->status(), ClaudeStatus::off());
    QVERIFY(!f->service->core().inFlight());
    // Also across off and back on before the answer.
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->clock.advance(300ms);
    QVERIFY(f->settle(2));
    f->settings->setClaudeSource(Source::Off);
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->fetches[1].done(Fixture::usage(77));
    QVERIFY(!f->service->usage());
}

void TestClaudeService::inputsReadOnTheMainThread()
{
    f->keychain.items.insert(u"claude.sessionKey"_s, "sk-key"_ba);
    f->keychain.items.insert(u"claude.code.credentials"_s, R"({"claudeAiOauth":{"accessToken":"own"}})"_ba);
    UserDefaults::shared().setString(u"claude.orgID"_s, u"11111111-1111-4111-8111-111111111111"_s);
    f->settings->setClaudeSource(Source::WebSession);
    f->settings->setClaudeAutoRefresh(false);
    f->service->refresh();
    QVERIFY(f->settle(1));
    const auto &web = f->fetches[0].inputs;
    QCOMPARE(web.sessionKey, std::optional<QString>(u"sk-key"_s));
    QCOMPARE(web.cachedOrgID, std::optional<QString>(u"11111111-1111-4111-8111-111111111111"_s));
    QVERIFY(!web.autoRefresh);
    QVERIFY(!web.ownCopy);

    // A lookup's organisation is cached once the fetch is applied.
    UserDefaults::shared().remove(u"claude.orgID"_s);
    auto result = Fixture::usage(1);
    result.orgIDToCache = u"22222222-2222-4222-8222-222222222222"_s;
    f->fetches[0].done(result);
    QCOMPARE(UserDefaults::shared().stringValue(u"claude.orgID"_s), std::optional<QString>(u"22222222-2222-4222-8222-222222222222"_s));

    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->refresh();
    QVERIFY(f->settle(2));
    QVERIFY(!f->fetches[1].inputs.sessionKey);
    QCOMPARE(f->fetches[1].inputs.ownCopy, std::optional<QString>(uR"({"claudeAiOauth":{"accessToken":"own"}})"_s));
}

void TestClaudeService::ownCopyFollowsTheFetch()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    auto stored = Fixture::usage(1);
    stored.ownCopy = ClaudeUsageFetch::Result::OwnCopy::Store;
    stored.ownCopyText = uR"({"claudeAiOauth":{"accessToken":"renewed"}})"_s;
    f->service->refresh();
    QVERIFY(f->settle(1));
    // Stale or not, a renewed login is kept.
    f->settings->setClaudeSource(Source::WebSession);
    f->fetches[0].done(stored);
    QTRY_COMPARE_WITH_TIMEOUT(f->keychain.items.value(u"claude.code.credentials"_s),
                              R"({"claudeAiOauth":{"accessToken":"renewed"}})"_ba, 10000);

    auto removed = Fixture::usage(1);
    removed.ownCopy = ClaudeUsageFetch::Result::OwnCopy::Remove;
    f->service->refresh();
    QVERIFY(f->settle(2));
    f->fetches[1].done(removed);
    QTRY_VERIFY_WITH_TIMEOUT(!f->keychain.items.contains(u"claude.code.credentials"_s), 10000);
}

void TestClaudeService::debounceAndTimer()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->settings->setClaudeRefreshMinutes(5);
    f->service->start();
    QVERIFY(f->settle(1));
    f->fetches[0].done(Fixture::usage(1));
    QCOMPARE(f->service->core().timerInterval(), 300'000ms);

    f->settings->setClaudeRefreshMinutes(1);
    f->clock.advance(100ms);
    f->settings->setClaudeRefreshMinutes(0);
    f->clock.advance(100ms);
    f->settings->setClaudeRefreshMinutes(10);
    f->clock.advance(299ms);
    QVERIFY(f->noFetchBeyond(1));
    f->clock.advance(1ms);
    QVERIFY(f->settle(2)); // one refresh for three changes
    f->fetches[1].done(Fixture::usage(1));
    QCOMPARE(f->service->core().timerInterval(), 600'000ms);

    f->clock.advance(600'000ms);
    QVERIFY(f->settle(3));
    f->fetches[2].done(Fixture::usage(1));
    f->settings->setClaudeRefreshMinutes(0);
    f->clock.advance(300ms);
    QVERIFY(f->settle(4));
    QCOMPARE(f->service->core().timerInterval(), 60'000ms);
}

void TestClaudeService::wakeRefreshesFourSecondsLater()
{
    // A fake logind on the private session bus.
    f->service->core().setWakeBus(QDBusConnection::sessionBus());
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->start();
    QVERIFY(f->settle(1));
    f->fetches[0].done(Fixture::usage(1));

    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-logind"_s);
    QVERIFY(logind.registerService(u"org.freedesktop.login1"_s));
    auto emitSleep = [&logind](bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
                                                         u"PrepareForSleep"_s);
        signal << sleeping;
        logind.send(signal);
    };
    // Scheduled before the signal: the timer, and a settings write if one
    // is waiting.
    const int before = f->clock.pendingCount();
    emitSleep(true);
    emitSleep(false);
    // The signal arrives, then the refresh is 4 s away.
    QTRY_COMPARE_WITH_TIMEOUT(f->clock.pendingCount(), before + 1, 10000);
    f->clock.advance(3999ms);
    QVERIFY(f->noFetchBeyond(1));
    f->clock.advance(1ms);
    QVERIFY(f->settle(2));
    logind.unregisterService(u"org.freedesktop.login1"_s);
    QDBusConnection::disconnectFromBus(u"fake-logind"_s);
}

void TestClaudeService::alertsStepsAndSounds()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->settings->setClaudeAlerts(true);
    f->settings->setClaudeAlertStep(10);
    f->settings->setClaudeAlertSound(true);
    const QDateTime reset = f->clock.now().addSecs(7200);
    f->round(Fixture::usage(85, std::nullopt, reset)); // first sight: recorded only
    QVERIFY(f->alerts.isEmpty());
    f->round(Fixture::usage(95, std::nullopt, reset));
    QCOMPARE(f->alerts.size(), 1);
    QCOMPARE(f->alerts[0], (ClaudeAlert{90, 95, reset, false}));
    QCOMPARE(f->sounds, QStringList{u"Sosumi"_s});
    f->round(Fixture::usage(95, std::nullopt, reset));
    QCOMPARE(f->alerts.size(), 1);

    // A new window: 82 % → Glass.
    const QDateTime next = reset.addSecs(5 * 3600);
    f->round(Fixture::usage(5, std::nullopt, next));
    f->round(Fixture::usage(82, std::nullopt, next));
    QCOMPARE(f->alerts.last().percent, 80);
    QCOMPARE(f->sounds.last(), u"Glass"_s);

    // Sound off: the alert still comes, silently; alerts off: nothing.
    f->settings->setClaudeAlertSound(false);
    f->round(Fixture::usage(91, std::nullopt, next));
    QCOMPARE(f->alerts.size(), 3);
    QCOMPARE(f->sounds.size(), 2);
    f->settings->setClaudeAlerts(false);
    f->round(Fixture::usage(99, std::nullopt, next));
    f->round(Fixture::usage(50, std::nullopt, next));
    f->settings->setClaudeAlerts(true);
    f->round(Fixture::usage(99, std::nullopt, next));
    QCOMPARE(f->alerts.size(), 3); // the state was left as it was (90)
}

void TestClaudeService::weeklyAlerts()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->settings->setClaudeAlerts(true);
    f->settings->setClaudeAlertStep(10);
    f->settings->setClaudeWeeklyAlerts(false);
    f->round(Fixture::usage(1, 85.0));
    f->round(Fixture::usage(1, 95.0));
    QVERIFY(f->alerts.isEmpty());
    f->settings->setClaudeWeeklyAlerts(true);
    f->round(Fixture::usage(1, 95.0)); // first sight of the weekly key
    QVERIFY(f->alerts.isEmpty());
    f->round(Fixture::usage(1, 100.0));
    QCOMPARE(f->alerts.size(), 1);
    QVERIFY(f->alerts[0].weekly);
    QCOMPARE(f->alerts[0].percent, 100);
}

void TestClaudeService::notificationTexts()
{
    f->settings->setClaudeSystemNotification(true);
    const UsageAlerts &alerts = f->service->alerts();
    const QDateTime reset = f->clock.now().addSecs(2 * 3600 + 14 * 60);
    QCOMPARE(alerts.title(ClaudeAlert{80, 81, reset, false}), u"Claude · 80 %"_s);
    QCOMPARE(alerts.body(ClaudeAlert{80, 81, reset, false}),
             u"80 % de la limite de 5 h utilisés. Réinitialisation à "_s + reset.toLocalTime().toString(u"HH:mm"_s)
                 + u" (dans 2 h 14)."_s);
    QCOMPARE(alerts.body(ClaudeAlert{90, 91, {}, true}), u"90 % de la limite hebdomadaire utilisés."_s);
    f->service->testAlert();
    QCOMPARE(f->notifications.size(), 1);
    QCOMPARE(f->notifications[0].first, u"Claude · 50 %"_s);
    f->settings->setClaudeSystemNotification(false);
    f->service->testAlert();
    QCOMPARE(f->notifications.size(), 1);
}

void TestClaudeService::testAlert_data()
{
    QTest::addColumn<double>("utilization"); // -1: no usage
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("sound");

    QTest::newRow("no usage: 50 %") << -1.0 << 10 << 50 << u"Glass"_s;
    QTest::newRow("under one step: one step") << 10.0 << 25 << 25 << u"Glass"_s;
    QTest::newRow("not capped") << 130.0 << 10 << 130 << u"Sosumi"_s;
    QTest::newRow("step 0 counts as 1") << 37.6 << 0 << 37 << u"Glass"_s;
    QTest::newRow("rounded down to the step") << 93.0 << 20 << 80 << u"Glass"_s;
}

void TestClaudeService::testAlert()
{
    QFETCH(double, utilization);
    QFETCH(int, step);
    QFETCH(int, percent);
    QFETCH(QString, sound);

    f->settings->setClaudeAlertStep(step);
    f->settings->setClaudeAlerts(false); // not consulted
    f->settings->setClaudeAlertSound(true);
    if (utilization >= 0) {
        ClaudeUsage usage;
        usage.fiveHour = ClaudeLimit{utilization, {}};
        f->service->setUsage(usage);
    }
    const QStringList keysBefore = UserDefaults::shared().keys();
    f->service->testAlert();
    QCOMPARE(f->alerts.size(), 1);
    QCOMPARE(f->alerts[0].percent, percent);
    QVERIFY(!f->alerts[0].weekly);
    QCOMPARE(f->sounds, QStringList{sound});
    if (utilization < 0)
        QCOMPARE(f->alerts[0].resetsAt, f->clock.now().addSecs(8040));
    QCOMPARE(UserDefaults::shared().keys(), keysBefore); // alert state untouched
}

void TestClaudeService::demoModeChangesNothing()
{
    f->settings->setDemoMode(true);
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->service->applyDemo();
    const auto demo = f->service->usage();
    QCOMPARE(demo->fiveHour->utilization, 42.0);
    QCOMPARE(demo->fetchedAt, f->clock.now().addSecs(-60));
    f->service->refresh();
    f->settings->setClaudeSource(Source::Off);
    f->service->refresh();
    f->clock.advance(1s);
    QCOMPARE(f->service->usage(), demo);
    QCOMPARE(f->service->status(), ClaudeStatus::ok());
    QVERIFY(f->fetches.isEmpty());
}

void TestClaudeService::detectionOnceAtATimeAndNeverInDemo()
{
    FakeSecretTool &tool = f->secretTool;
    const QString home = f->dir.path();

    // Demo mode: Claude Code is "there" without anything being looked up.
    f->settings->setDemoMode(true);
    f->service->applyDemo();
    f->service->detectClaudeCode();
    // Whatever it might have started on the workers has ended by now.
    UsageWorkers::fetches().waitForDone();
    f->clock.runPosted();
    QVERIFY(tool.calls().isEmpty());
    QVERIFY(f->service->claudeCodeDetected());

    // A slow keyring: the window and its pane both ask while the first look
    // runs; one look answers them all.
    f->settings->setDemoMode(false);
    f->service->setClaudeCodeDetected(false);
    tool.setStuck(true);
    QDir().mkpath(home + u"/.claude"_s);
    QFile file(home + u"/.claude/.credentials.json"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (int i = 0; i < 3; ++i)
        f->service->detectClaudeCode();
    QTRY_VERIFY_WITH_TIMEOUT((f->clock.runPosted(), f->service->claudeCodeDetected()), 20'000);
    QCOMPARE(tool.calls().size(), 1);
    // Once it has answered, the next ask looks again.
    tool.setStuck(false);
    QFile::remove(file.fileName());
    f->service->detectClaudeCode();
    QTRY_VERIFY_WITH_TIMEOUT((f->clock.runPosted(), !f->service->claudeCodeDetected()), 20'000);
    QCOMPARE(tool.calls().size(), 2);
}

void TestClaudeService::demoUrlFiresTestAlert()
{
    // orvo://demo/claude is a plain call of testAlert(): its effect.
    f->settings->setClaudeAlertSound(true);
    QMetaObject::invokeMethod(f->service.get(), "testAlert");
    QCOMPARE(f->alerts.size(), 1);
    QCOMPARE(f->alerts[0].percent, 50);
    QCOMPARE(f->sounds, QStringList{u"Glass"_s});
}

void TestClaudeService::lockedKeyringWaitsForTheUser()
{
    f->settings->setClaudeSource(Source::ClaudeCode);
    f->keyring->isLocked = true;
    f->service->start();
    QVERIFY(f->settle(1));
    // The program's keychain is not read while locked; the fetch is told so.
    QVERIFY(f->fetches.last().inputs.keychainLocked);
    QVERIFY(f->keychain.calls.isEmpty());
    const ClaudeError locked = ClaudeError::keyringLocked(ClaudeError::Locked::ClaudeCodeLogin);
    f->fetches.last().done(f->failure(locked));
    QCOMPARE(f->service->status(), ClaudeStatus::failed(locked.message()));

    // Refreshes in the background, however many, never ask for the prompt.
    for (int i = 0; i < 5; ++i)
        f->round(f->failure(locked));
    QCOMPARE(f->keyring->unlockRequests, 0);

    // The user asks in the pane: the prompt comes up, and the reading follows.
    f->service->refreshAskedByUser();
    QCOMPARE(f->keyring->unlockRequests, 1);
    QVERIFY(f->settle(7));
    f->fetches.last().done(f->failure(locked));

    // Unlocked anywhere: read again at once, the keychain with it.
    f->keyring->unlock();
    QVERIFY(f->settle(8));
    QVERIFY(!f->fetches.last().inputs.keychainLocked);
    f->fetches.last().done(f->usage(12));
    QCOMPARE(f->service->status(), ClaudeStatus::ok());
    QCOMPARE(f->service->usage()->fiveHour->utilization, 12.0);
    // Once unlocked, a user's refresh is a plain refresh.
    f->service->refreshAskedByUser();
    QCOMPARE(f->keyring->unlockRequests, 1);
    // A later unlock with nothing waiting for it starts nothing.
    QVERIFY(f->settle(9));
    f->fetches.last().done(f->usage(12));
    f->keyring->unlock();
    QVERIFY(f->noFetchBeyond(9));
}

void TestClaudeService::slowKeyringKeepsTheDetection()
{
    FakeSecretTool &tool = f->secretTool;
    tool.setSecret(R"({"claudeAiOauth":{"accessToken":"t"}})");
    f->service->detectClaudeCode();
    QTRY_VERIFY_WITH_TIMEOUT((f->clock.runPosted(), f->service->claudeCodeDetected()), 20'000);
    // The keyring stops answering: the detection stays as it was.
    tool.setStuck(true);
    const qsizetype before = tool.calls().size();
    f->service->detectClaudeCode();
    QTRY_VERIFY_WITH_TIMEOUT(tool.calls().size() > before, 20'000);
    UsageWorkers::fetches().waitForDone();
    f->clock.runPosted();
    QVERIFY(f->service->claudeCodeDetected());
}
