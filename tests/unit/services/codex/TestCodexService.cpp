#include "TestCodexService.h"

#include "fakes/ManualClock.h"
#include "fakes/RecordingSounds.h"
#include "fakes/TestSettings.h"
#include "fakes/usage/RecordingNotifier.h"
#include "services/codex/CodexUsageService.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"
#include "shared/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Source = SettingsEnums::CodexSource;

namespace {

struct Fixture {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<CodexUsageService> service;
    struct Fetch {
        Source source;
        QString home;
        std::function<void(const CodexUsageFetch::Result &)> done;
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
            if (key.startsWith(u"codex."_s))
                UserDefaults::shared().remove(key);
        }
        service = std::make_unique<CodexUsageService>(*settings);
        service->setFetcher([this](Source source, const QString &home, auto done) { fetches.append({source, home, done}); });
        service->alerts().setNotifier(notifier);
        QObject::connect(&EventBus::shared(), &EventBus::posted, service.get(), [this](const IslandEvent &event) {
            if (const auto *codex = std::get_if<IslandEvent::CodexAlert>(&event.value))
                alerts.append(codex->alert);
        });
    }

    ~Fixture()
    {
        service.reset();
    }

    static CodexUsageFetch::Result reading(double five, QDateTime reset = {})
    {
        CodexUsage usage;
        usage.fiveHour = ClaudeLimit{five, reset};
        usage.fetchedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        return usage;
    }

    void round(const CodexUsageFetch::Result &result)
    {
        service->refresh();
        QVERIFY(!fetches.isEmpty());
        fetches.last().done(result);
    }
};

std::unique_ptr<Fixture> f;

} // namespace

void TestCodexService::init()
{
    f = std::make_unique<Fixture>();
}

void TestCodexService::cleanup()
{
    f.reset();
    qunsetenv("CODEX_HOME");
}

void TestCodexService::homeResolution()
{
    qputenv("CODEX_HOME", "~/not-expanded");
    QCOMPARE(CodexUsageService::home(), u"~/not-expanded"_s);
    qputenv("CODEX_HOME", "");
    QCOMPARE(CodexUsageService::home(), QDir::homePath() + u"/.codex"_s);
    qunsetenv("CODEX_HOME");
    QCOMPARE(CodexUsageService::home(), QDir::homePath() + u"/.codex"_s);
}

void TestCodexService::detection()
{
    QTemporaryDir home;
    qputenv("CODEX_HOME", home.path().toUtf8());
    f->service->detect();
    QVERIFY(!f->service->detected());
    QDir(home.path()).mkdir(u"sessions"_s);
    f->service->detect();
    QVERIFY(f->service->detected());
    QDir(home.path()).rmdir(u"sessions"_s);
    QFile auth(home.path() + u"/auth.json"_s);
    auth.open(QIODevice::WriteOnly);
    auth.close();
    f->service->detect();
    QVERIFY(f->service->detected());
}

void TestCodexService::intervalRule_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::newRow("0") << 0 << 60;
    QTest::newRow("1") << 1 << 60;
    QTest::newRow("-3") << -3 << 60;
    QTest::newRow("2") << 2 << 120;
    QTest::newRow("10") << 10 << 600;
}

void TestCodexService::intervalRule()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    f->settings->setCodexSource(Source::LocalLogs);
    f->settings->setCodexRefreshMinutes(minutes);
    f->service->start();
    QCOMPARE(f->service->core().timerInterval(), std::chrono::milliseconds(seconds * 1000));
    QCOMPARE(f->fetches.size(), 1);
    f->fetches[0].done(Fixture::reading(1));
    f->clock.advance(std::chrono::milliseconds(seconds * 1000));
    QCOMPARE(f->fetches.size(), 2);
}

void TestCodexService::sourcePassedAndStaleDropped()
{
    qputenv("CODEX_HOME", "/somewhere/codex");
    f->settings->setCodexSource(Source::Chatgpt);
    f->service->start();
    QCOMPARE(f->service->status(), ClaudeStatus::loading());
    QCOMPARE(f->fetches[0].source, Source::Chatgpt);
    QCOMPARE(f->fetches[0].home, u"/somewhere/codex"_s);
    f->settings->setCodexSource(Source::LocalLogs);
    f->fetches[0].done(Fixture::reading(50));
    QVERIFY(!f->service->usage());
    f->clock.advance(300ms);
    QCOMPARE(f->fetches.size(), 2);
    QCOMPARE(f->fetches[1].source, Source::LocalLogs);
    f->fetches[1].done(CodexError::noData());
    QCOMPARE(f->service->status(),
             ClaudeStatus::failed(u"Aucune limite enregistrée par Codex pour l'instant. Lancez une tâche dans Codex."_s));
    f->round(Fixture::reading(5));
    QCOMPARE(f->service->status(), ClaudeStatus::ok());
    f->settings->setCodexSource(Source::Off);
    f->clock.advance(300ms);
    QVERIFY(!f->service->usage());
    QCOMPARE(f->service->status(), ClaudeStatus::off());
    QCOMPARE(f->service->core().timerInterval(), 0ms);
}

void TestCodexService::alertsAndTexts()
{
    f->settings->setCodexSource(Source::LocalLogs);
    f->settings->setCodexAlerts(true);
    f->settings->setCodexAlertStep(10);
    f->settings->setCodexAlertSound(true);
    f->settings->setCodexSystemNotification(true);
    f->round(Fixture::reading(85));
    QVERIFY(f->alerts.isEmpty());
    f->round(Fixture::reading(95));
    QCOMPARE(f->alerts.size(), 1);
    QCOMPARE(f->alerts[0].percent, 90);
    QCOMPARE(f->sounds, QStringList{u"Sosumi"_s});
    QCOMPARE(f->notifications[0].first, u"Codex · 90 %"_s);
    QCOMPARE(f->notifications[0].second, u"90 % de la limite de 5 h de Codex utilisés."_s);
    QVERIFY(UserDefaults::shared().contains(u"codex.alert.5h.window"_s));
    f->round(Fixture::reading(95));
    QCOMPARE(f->alerts.size(), 1);
    QCOMPARE(f->service->alerts().body(ClaudeAlert{50, 50, {}, true}), u"50 % de la limite hebdomadaire de Codex utilisés."_s);
}

void TestCodexService::testAlert_data()
{
    QTest::addColumn<double>("utilization");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("percent");
    QTest::newRow("no reading, step 10") << -1.0 << 10 << 50;
    QTest::newRow("no reading, step 25") << -1.0 << 25 << 50;
    QTest::newRow("3 %, step 10") << 3.0 << 10 << 10;
}

void TestCodexService::testAlert()
{
    QFETCH(double, utilization);
    QFETCH(int, step);
    QFETCH(int, percent);
    f->settings->setCodexAlertStep(step);
    f->settings->setCodexAlertSound(true);
    if (utilization >= 0) {
        CodexUsage usage;
        usage.fiveHour = ClaudeLimit{utilization, {}};
        f->service->setUsage(usage);
    }
    f->service->testAlert();
    QCOMPARE(f->alerts.size(), 1);
    QCOMPARE(f->alerts[0].percent, percent);
    QCOMPARE(f->sounds, QStringList{u"Glass"_s});
    if (utilization < 0) {
        QCOMPARE(f->alerts[0].utilization, 50.0);
        QCOMPARE(f->alerts[0].resetsAt, f->clock.now().addSecs(10800));
    }
}

void TestCodexService::demo()
{
    f->settings->setDemoMode(true);
    f->service->applyDemo();
    QCOMPARE(f->service->usage()->fiveHour->utilization, 23.0);
    QCOMPARE(f->service->usage()->weekly->resetsAt, f->clock.now().addSecs(345600));
    QCOMPARE(f->service->usage()->plan, std::optional<QString>(u"plus"_s));
    QVERIFY(f->service->detected());
    f->settings->setCodexSource(Source::Chatgpt);
    f->service->refresh();
    QVERIFY(f->fetches.isEmpty());
    QCOMPARE(f->service->status(), ClaudeStatus::ok());
}

void TestCodexService::realFetchEndToEnd()
{
    // The production reading on its worker thread, back on the main thread.
    QTemporaryDir home;
    qputenv("CODEX_HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + u"/sessions/2025/10/01"_s);
    QFile log(home.path() + u"/sessions/2025/10/01/rollout-a.jsonl"_s);
    log.open(QIODevice::WriteOnly);
    log.write(R"({"timestamp":"2030-01-01T00:00:00Z","rate_limits":{"primary":{"used_percent":44}}})" "\n");
    log.close();
    CodexUsageService service(*f->settings);
    f->settings->setCodexSource(Source::LocalLogs);
    service.refresh();
    QTRY_VERIFY_WITH_TIMEOUT((f->clock.runPosted(), service.usage().has_value()), 10000);
    QCOMPARE(service.usage()->fiveHour->utilization, 44.0);
    QCOMPARE(service.status(), ClaudeStatus::ok());
}
