#include "fakes/ManualClock.h"
#include "fakes/TestSettings.h"
#include "services/Services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "shared/OrvoQml.h"

using namespace Qt::StringLiterals;

namespace {

// A service that writes "<name>.start" / "<name>.demo" into a shared log.
template<typename Service>
class Recording : public Service
{
public:
    template<typename... Args>
    Recording(QStringList &log, QString name, Args &&...args)
        : Service(std::forward<Args>(args)...)
        , m_log(log)
        , m_name(std::move(name))
    {
    }
    void start() override { m_log << m_name + u".start"; }
    void applyDemo() override { m_log << m_name + u".demo"; }

private:
    QStringList &m_log;
    QString m_name;
};

class RecordingPower : public PowerService
{
public:
    explicit RecordingPower(QStringList &log)
        : m_log(log)
    {
        connect(this, &PowerService::stateChanged, this, [this] { m_log << u"power.state"_s; });
    }
    void start() override { m_log << u"power.start"_s; }

private:
    QStringList &m_log;
};

class RecordingFocus : public FocusService
{
public:
    RecordingFocus(QStringList &log, AppSettings &settings)
        : FocusService(settings)
        , m_log(log)
    {
    }
    void applyDemo() override { m_log << u"focus.demo"_s; }

private:
    QStringList &m_log;
};

class RecordingPermissions : public PermissionsCenter
{
public:
    explicit RecordingPermissions(QStringList &log)
        : m_log(log)
    {
    }
    void refresh() override { m_log << u"permissions.refresh"_s; }

private:
    QStringList &m_log;
};

Services::Parts recordingParts(QStringList &log, AppSettings &settings)
{
    Services::Parts parts;
    parts.nowPlaying = std::make_unique<Recording<NowPlayingService>>(log, u"nowPlaying"_s);
    parts.weather = std::make_unique<Recording<WeatherService>>(log, u"weather"_s);
    parts.audio = std::make_unique<Recording<AudioService>>(log, u"audio"_s);
    parts.power = std::make_unique<RecordingPower>(log);
    parts.devices = std::make_unique<Recording<DevicesService>>(log, u"devices"_s);
    parts.claude = std::make_unique<Recording<ClaudeUsageService>>(log, u"claude"_s);
    parts.codex = std::make_unique<Recording<CodexUsageService>>(log, u"codex"_s);
    parts.slack = std::make_unique<Recording<SlackService>>(log, u"slack"_s, settings);
    parts.shelf = std::make_unique<Recording<ShelfService>>(log, u"shelf"_s);
    parts.calendar = std::make_unique<Recording<CalendarService>>(log, u"calendar"_s);
    parts.focus = std::make_unique<RecordingFocus>(log, settings);
    parts.permissions = std::make_unique<RecordingPermissions>(log);
    return parts;
}

} // namespace

class TestServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    std::optional<ManualClock> m_clock;

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_clock.emplace();
        m_clock->install();
    }

    void cleanup()
    {
        m_clock.reset();
        m_settings.reset();
    }

    void startFollowsTheModeOfTheSettings_data()
    {
        QTest::addColumn<bool>("demoMode");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("normal: starts in order, then refreshes permissions")
            << false
            << QStringList{u"power.start"_s,  u"audio.start"_s,    u"nowPlaying.start"_s, u"devices.start"_s,
                           u"weather.start"_s, u"claude.start"_s,  u"codex.start"_s,      u"slack.start"_s,
                           u"shelf.start"_s,  u"calendar.start"_s, u"permissions.refresh"_s};
        QTest::newRow("demo: demo data only, nothing started, no refresh")
            << true
            << QStringList{u"nowPlaying.demo"_s, u"weather.demo"_s, u"audio.demo"_s,    u"power.state"_s,
                           u"devices.demo"_s,    u"claude.demo"_s,  u"codex.demo"_s,    u"slack.demo"_s,
                           u"shelf.demo"_s,      u"calendar.demo"_s, u"focus.demo"_s};
    }

    void startFollowsTheModeOfTheSettings()
    {
        QFETCH(bool, demoMode);
        QFETCH(QStringList, calls);
        m_settings->setDemoMode(demoMode);
        QStringList log;
        Services services(*m_settings, recordingParts(log, *m_settings));
        QVERIFY(log.isEmpty());

        services.start();
        QCOMPARE(log, calls);
    }

    void servicesAreMadeOnceInFieldOrderAndOwnedByTheContainer()
    {
        Services services(*m_settings);
        const QList<QObject *> fields = {services.nowPlaying(), services.weather(), services.audio(),
                                         services.power(),      services.devices(), services.claude(),
                                         services.codex(),      services.slack(),   services.shelf(),
                                         services.calendar(),   services.focus(),   services.permissions()};
        QCOMPARE(services.children(), fields);
        QCOMPARE(services.settings(), m_settings.get());
    }

    void demoDataIsTheSameOnEveryLoad()
    {
        Services services(*m_settings);
        QSignalSpy powerSpy(services.power(), &PowerService::stateChanged);
        services.applyDemo();

        const PowerState power = services.power()->state();
        QVERIFY(power.hasBattery);
        QCOMPARE(power.level, 87);
        QVERIFY(power.isCharging && power.isPluggedIn && !power.isCharged && !power.lowPowerMode);
        QCOMPARE(power.minutesToEmpty, std::nullopt);
        QCOMPARE(power.minutesToFull, std::optional<int>(34));
        QCOMPARE(powerSpy.count(), 1);

        const QList<Peripheral> peripherals = services.devices()->peripherals();
        const auto calendarEvents = services.calendar()->events();
        const double remaining = services.focus()->remaining();
        const auto claude = services.claude()->usage();

        // The snapshot renderer loads the demo a second time.
        services.applyDemo();
        QCOMPARE(services.power()->state(), Services::demoPowerState());
        QCOMPARE(powerSpy.count(), 1);
        QCOMPARE(services.devices()->peripherals(), peripherals);
        QCOMPARE(services.calendar()->events(), calendarEvents);
        QCOMPARE(services.focus()->remaining(), remaining);
        QCOMPARE(services.claude()->usage(), claude);
        QCOMPARE(services.shelf()->items().size(), 4);
        QCOMPARE(services.permissions()->bluetooth(), PermissionsCenter::State::NotDetermined);
    }

    void demoValuesReadByTheIsland()
    {
        Services services(*m_settings);
        services.applyDemo();

        QCOMPARE(services.nowPlaying()->item()->title, u"Lumière d'été"_s);
        QVERIFY(services.nowPlaying()->item()->isPlaying);
        QCOMPARE(services.audio()->volumeSymbol(), u"speaker.wave.2.fill"_s);
        QCOMPARE(services.audio()->current()->name, u"AirPods Pro"_s);
        QCOMPARE(services.devices()->peripherals().first().mainLevel(), std::optional<int>(79));
        QCOMPARE(services.calendar()->nextEvent()->title, u"Réunion d'équipe"_s);
        QCOMPARE(services.calendar()->nextEvent()->timeRange(), u"10:00 – 10:30"_s);
        QCOMPARE(services.slack()->unreadCount(), 3);
        QCOMPARE(services.slack()->notifications().at(1).preview(), u"On fait un point à 16 h ?"_s);
        QCOMPARE(services.slack()->notifications().at(0).preview(),
                 u"#design · Je t'ai envoyé la nouvelle maquette de l'île 👀"_s);
        QCOMPARE(services.focus()->remaining(), 434.0);
        QCOMPARE(services.claude()->usage()->fiveHour->utilization, 42.0);
        QCOMPARE(services.codex()->usage()->weekly->utilization, 48.0);
        QCOMPARE(services.weather()->snapshot()->hours.size(), 6);
    }

    void qmlSeesTheContainerItWasGiven()
    {
        Services services(*m_settings);
        services.applyDemo();
        Services::setQmlInstance(&services);

        QQmlEngine engine;
        OrvoQml::prepare(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Orvo
            QtObject {
                property string title: Services.nowPlaying.item.title
                property int level: Services.power.state.level
                property int accessories: Services.devices.peripherals.count
                property string firstBattery: Services.devices.peripherals.get(0).batteries[2].label
                property var empty: Services.weather.snapshot === null
            }
        )", QUrl(u"inline.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), u"Lumière d'été"_s);
        QCOMPARE(object->property("level").toInt(), 87);
        QCOMPARE(object->property("accessories").toInt(), 2);
        QCOMPARE(object->property("firstBattery").toString(), u"Boîtier"_s);
        Services::setQmlInstance(nullptr);
    }

    void settersAnnounceEachChangeOnce()
    {
        AudioService audio;
        QSignalSpy volume(&audio, &AudioService::volumeChanged);
        QSignalSpy changed(&audio, &AudioService::changed);
        audio.setVolumeValue(0.2f);
        audio.setVolumeValue(0.2f);
        audio.setMutedValue(true);
        QCOMPARE(volume.count(), 1);
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestServices)
#include "tst_Services.moc"
