// The audio service's rules on a scripted sound server, the symbols of
// outputs and volumes, and how a sink's properties name its transport.

#include "design/Symbol.h"
#include "fakes/FakeAudioBackend.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "services/audio/AudioOutputSymbol.h"
#include "services/audio/AudioService.h"
#include "services/audio/PulseAudioClient.h"
#include "shared/EventBus.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Props = QHash<QString, QString>;

constexpr quint32 speakers = 1;
constexpr quint32 headset = 2;
constexpr quint32 hdmi = 3;

QList<AudioDevice> threeDevices()
{
    return {FakeAudioBackend::device(speakers, u"Haut-parleurs"_s, AudioOutput::Transport::BuiltIn, 0.4f),
            FakeAudioBackend::device(headset, u"Casque WH-1000XM4"_s, AudioOutput::Transport::Bluetooth, 0.7f),
            FakeAudioBackend::device(hdmi, u"Écran HDMI"_s, AudioOutput::Transport::Hdmi, 1.0f)};
}

// A started service on a fake server, the events it posts, on manual time.
struct Rig {
    ManualClock clock;
    FakeAudioBackend *backend = new FakeAudioBackend;
    std::unique_ptr<AudioService> service = std::make_unique<AudioService>(backend);
    QList<IslandEvent> events;
    QMetaObject::Connection link;

    explicit Rig(const QList<AudioDevice> &devices = threeDevices(), quint32 defaultOutput = speakers)
    {
        clock.install();
        backend->preset(devices, defaultOutput);
        link = QObject::connect(&EventBus::shared(), &EventBus::posted,
                                [this](const IslandEvent &event) { events.append(event); });
        service->start();
    }
    ~Rig() { QObject::disconnect(link); }

    int volumeEvents() const
    {
        return int(std::count_if(events.begin(), events.end(), [](const IslandEvent &e) {
            return std::holds_alternative<IslandEvent::Volume>(e.value);
        }));
    }
    QList<IslandEvent::AudioRoute> routes() const
    {
        QList<IslandEvent::AudioRoute> found;
        for (const IslandEvent &e : events) {
            if (const auto *route = std::get_if<IslandEvent::AudioRoute>(&e.value))
                found.append(*route);
        }
        return found;
    }
};

} // namespace

class TestAudioService : public QObject
{
    Q_OBJECT

private slots:
    void initialValues()
    {
        AudioService service;
        QCOMPARE(service.volume(), 0.5f);
        QCOMPARE(service.isMuted(), false);
        QCOMPARE(service.canSetVolume(), true);
        QVERIFY(!service.current());
        QVERIFY(service.outputs().isEmpty());
    }

    void startFollowsTheDefaultSilently()
    {
        Rig rig;
        QCOMPARE(rig.backend->starts, 1);
        QCOMPARE(rig.service->outputs().size(), 3);
        QCOMPARE(rig.service->outputs().at(1).name, u"Casque WH-1000XM4"_s);
        QVERIFY(rig.service->current());
        QCOMPARE(rig.service->current()->id, speakers);
        QCOMPARE(rig.service->current()->uid, u"sink.1"_s);
        QCOMPARE(rig.service->volume(), 0.4f);
        QVERIFY(rig.events.isEmpty());

        rig.service->start();
        QCOMPARE(rig.backend->starts, 1);
    }

    void outputsKeepTheServersOrderAndDropUnnamed()
    {
        QList<AudioDevice> devices = threeDevices();
        std::swap(devices[0], devices[2]);
        AudioDevice unnamed = FakeAudioBackend::device(7, QString(), AudioOutput::Transport::Unknown);
        AudioDevice noUid = FakeAudioBackend::device(9, u"Sans identifiant"_s, AudioOutput::Transport::Unknown);
        noUid.uid.clear();
        devices.insert(1, unnamed);
        devices.append(noUid);
        Rig rig(devices, hdmi);
        const QList<AudioOutput> outputs = rig.service->outputs();
        QCOMPARE(outputs.size(), 4);
        QCOMPARE(outputs.at(0).id, hdmi);
        QCOMPARE(outputs.at(1).id, headset);
        QCOMPARE(outputs.at(2).id, speakers);
        QCOMPARE(outputs.at(3).uid, u"9"_s);
    }

    // What the server reports of the followed device, and whether it is announced.
    void systemChanges_data()
    {
        QTest::addColumn<float>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("afterOwnWriteMs"); // -1: no own write before
        QTest::addColumn<bool>("announced");

        QTest::newRow("volume up") << 0.6f << false << -1 << true;
        QTest::newRow("by exactly 0.001") << 0.401f << false << -1 << false;
        QTest::newRow("by less than 0.001") << 0.4005f << false << -1 << false;
        QTest::newRow("same volume, muted") << 0.4f << true << -1 << true;
        QTest::newRow("volume key 0.5 s after a drag") << 0.6f << false << 500 << false;
        QTest::newRow("volume key 0.8 s after a drag") << 0.6f << false << 800 << false;
        QTest::newRow("volume key 1 s after a drag") << 0.6f << false << 1000 << true;
    }
    void systemChanges()
    {
        QFETCH(float, volume);
        QFETCH(bool, muted);
        QFETCH(int, afterOwnWriteMs);
        QFETCH(bool, announced);

        Rig rig;
        if (afterOwnWriteMs >= 0) {
            rig.service->setVolume(0.4f); // the drag ends where it began
            rig.clock.advance(std::chrono::milliseconds(afterOwnWriteMs));
        }
        rig.backend->serverSetVolume(speakers, volume);
        rig.backend->serverSetMuted(speakers, muted);

        QCOMPARE(rig.service->volume(), volume);
        QCOMPARE(rig.service->isMuted(), muted);
        QCOMPARE(rig.volumeEvents(), announced ? 1 : 0);
        if (announced) {
            const auto &event = std::get<IslandEvent::Volume>(rig.events.constLast().value);
            QCOMPARE(event.level, volume);
            QCOMPARE(event.muted, muted);
            QCOMPARE(event.device, u"Haut-parleurs"_s);
        }
    }

    void ownWritesAreNotAnnounced()
    {
        Rig rig;
        rig.service->setVolume(0.9f);
        rig.service->setMuted(true);
        QCOMPARE(rig.backend->volumeWrites.size(), 1);
        QCOMPARE(rig.backend->muteWrites.size(), 1);
        QCOMPARE(rig.service->isMuted(), true);
        QCOMPARE(rig.volumeEvents(), 0);
    }

    // A report older than Orvo's own mute may arrive before the mute's echo
    // and say "not muted": raising the volume right after still unmutes.
    // Once the moment has passed, only what the server says counts.
    void raisingTheVolumeUnmutesDespiteAStaleReport()
    {
        Rig rig;
        rig.backend->echoWrites = false;
        rig.service->setMuted(true);
        rig.backend->serverSetMuted(speakers, false); // the stale report
        QCOMPARE(rig.service->isMuted(), false);
        rig.service->setVolume(0.5f);
        QCOMPARE(rig.backend->muteWrites.size(), 2);
        QCOMPARE(rig.backend->muteWrites.at(1).muted, false);

        rig.service->setMuted(true);
        rig.backend->serverSetMuted(speakers, false); // another program unmuted it
        rig.clock.advance(std::chrono::milliseconds(AudioService::ownChangeWindowMs + 1));
        rig.service->setVolume(0.6f);
        QCOMPARE(rig.backend->muteWrites.size(), 3);
    }

    void changesOfOtherDevicesAreNotAnnounced()
    {
        Rig rig;
        rig.backend->serverSetVolume(headset, 0.1f);
        QCOMPARE(rig.service->volume(), 0.4f);
        QCOMPARE(rig.volumeEvents(), 0);
    }

    void setVolume_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<bool>("mutedBefore");
        QTest::addColumn<float>("published");
        QTest::addColumn<bool>("mutedAfter");
        QTest::addColumn<QString>("symbol");

        QTest::newRow("above 1") << 1.5f << false << 1.0f << false << u"speaker.wave.3.fill"_s;
        QTest::newRow("below 0, muted stays muted") << -0.2f << true << 0.0f << true << u"speaker.slash.fill"_s;
        QTest::newRow("below 0") << -0.2f << false << 0.0f << false << u"speaker.slash.fill"_s;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false << 0.0f << false
                                      << u"speaker.slash.fill"_s;
        QTest::newRow("0.3 while muted unmutes") << 0.3f << true << 0.3f << false << u"speaker.wave.1.fill"_s;
        QTest::newRow("0.5") << 0.5f << false << 0.5f << false << u"speaker.wave.2.fill"_s;
    }
    void setVolume()
    {
        QFETCH(float, given);
        QFETCH(bool, mutedBefore);
        QFETCH(float, published);
        QFETCH(bool, mutedAfter);
        QFETCH(QString, symbol);

        QList<AudioDevice> devices = threeDevices();
        devices[0].muted = mutedBefore;
        Rig rig(devices);
        rig.backend->echoWrites = false;
        rig.service->setVolume(given);

        QCOMPARE(rig.service->volume(), published);
        QCOMPARE(rig.service->isMuted(), mutedAfter);
        QCOMPARE(rig.service->volumeSymbol(), symbol);
        QCOMPARE(rig.backend->volumeWrites.size(), 1);
        QCOMPARE(rig.backend->volumeWrites.at(0).id, speakers);
        QCOMPARE(rig.backend->volumeWrites.at(0).volume, published);
        QCOMPARE(rig.backend->muteWrites.size(), mutedBefore && !mutedAfter ? 1 : 0);
    }

    void deviceWithoutVolume()
    {
        QList<AudioDevice> devices = threeDevices();
        devices[1].volume.reset();
        devices[1].volumeSettable = false;
        Rig rig(devices);
        QCOMPARE(rig.service->canSetVolume(), true);
        rig.backend->serverSetDefault(headset);
        QCOMPARE(rig.service->canSetVolume(), false);
        QCOMPARE(rig.service->volume(), 0.4f); // the last value stays
        rig.service->setVolume(0.8f);
        QVERIFY(rig.backend->volumeWrites.isEmpty());
        QCOMPARE(rig.service->volume(), 0.8f);
        rig.service->setMuted(true); // mute still works
        QCOMPARE(rig.backend->muteWrites.size(), 1);
    }

    void defaultSwitches_data()
    {
        QTest::addColumn<quint32>("to");
        QTest::addColumn<bool>("routed");
        QTest::addColumn<bool>("hasCurrent");

        QTest::newRow("to a named device") << headset << true << true;
        QTest::newRow("to the device already followed") << speakers << false << true;
        QTest::newRow("to an unnamed device") << quint32(7) << false << false;
        QTest::newRow("to a device the server does not list") << quint32(42) << false << false;
        QTest::newRow("to none") << quint32(0) << false << false;
    }
    void defaultSwitches()
    {
        QFETCH(quint32, to);
        QFETCH(bool, routed);
        QFETCH(bool, hasCurrent);

        QList<AudioDevice> devices = threeDevices();
        devices.append(FakeAudioBackend::device(7, QString(), AudioOutput::Transport::Unknown, 0.9f));
        Rig rig(devices);
        QSignalSpy currentChanges(rig.service.get(), &AudioService::currentChanged);
        rig.backend->serverSetDefault(to);

        QCOMPARE(bool(rig.service->current()), hasCurrent);
        QCOMPARE(rig.routes().size(), routed ? 1 : 0);
        QCOMPARE(rig.volumeEvents(), 0);
        if (routed) {
            QCOMPARE(rig.routes().at(0).output.id, to);
            QCOMPARE(rig.routes().at(0).output.name, u"Casque WH-1000XM4"_s);
            QCOMPARE(rig.service->volume(), 0.7f);
            QCOMPARE(currentChanges.count(), 1);
        }
        if (to == speakers)
            QCOMPARE(currentChanges.count(), 0);
    }

    void pageChoosesThroughTheServer()
    {
        Rig rig;
        rig.backend->echoWrites = false;
        rig.service->setDefaultOutput(hdmi);
        QCOMPARE(rig.backend->defaultWrites, QList<quint32>{hdmi});
        QCOMPARE(rig.service->current()->id, speakers); // nothing until the server switches
        rig.backend->serverSetDefault(hdmi);
        QCOMPARE(rig.service->current()->id, hdmi);
        QCOMPARE(rig.routes().size(), 1);
    }

    void listChangesLeaveCurrentAlone()
    {
        Rig rig;
        rig.backend->serverAddDevice(FakeAudioBackend::device(5, u"USB Audio"_s, AudioOutput::Transport::Usb));
        QCOMPARE(rig.service->outputs().size(), 4);
        rig.backend->serverRemoveDevice(speakers);
        QCOMPARE(rig.service->outputs().size(), 3);
        QCOMPARE(rig.service->current()->id, speakers);
        QVERIFY(rig.events.isEmpty());
    }

    void serverLeavesAndComesBack()
    {
        Rig rig;
        QSignalSpy outputChanges(rig.service.get(), &AudioService::outputsChanged);
        rig.backend->serverLeave();
        QVERIFY(rig.service->outputs().isEmpty());
        QVERIFY(!rig.service->current());
        QCOMPARE(rig.service->canSetVolume(), false);
        QCOMPARE(rig.service->isMuted(), false);
        QCOMPARE(rig.service->volume(), 0.4f);

        // Back with another default: followed, not announced.
        rig.backend->serverReturn(threeDevices(), headset);
        QCOMPARE(rig.service->outputs().size(), 3);
        QCOMPARE(rig.service->current()->id, headset);
        QCOMPARE(rig.service->volume(), 0.7f);
        QVERIFY(rig.events.isEmpty());
        QCOMPARE(outputChanges.count(), 2);

        // And followed as before.
        rig.backend->serverSetVolume(headset, 0.2f);
        QCOMPARE(rig.volumeEvents(), 1);
    }

    void startWithoutServer()
    {
        Rig rig({}, 0);
        QVERIFY(rig.service->outputs().isEmpty());
        QVERIFY(!rig.service->current());
        QCOMPARE(rig.service->canSetVolume(), false);
        rig.service->setVolume(0.3f);
        rig.service->setMuted(true);
        rig.service->setDefaultOutput(speakers);
        QVERIFY(rig.backend->volumeWrites.isEmpty());
        QVERIFY(rig.backend->muteWrites.isEmpty());
        QCOMPARE(rig.service->volume(), 0.3f);
        QVERIFY(rig.events.isEmpty());
    }

    void demo()
    {
        AudioService service(new FakeAudioBackend);
        service.applyDemo();
        QCOMPARE(service.outputs().size(), 3);
        QCOMPARE(service.outputs().at(0).uid, u"demo.airpods"_s);
        QCOMPARE(service.outputs().at(1).name, u"Haut-parleurs MacBook Air"_s);
        QCOMPARE(service.outputs().at(2).transport, AudioOutput::Transport::Usb);
        QCOMPARE(service.current()->id, 2u);
        QCOMPARE(service.volume(), 0.62f);
    }
};

class TestAudioSymbols : public QObject
{
    Q_OBJECT

private slots:
    void volumeSymbol_data()
    {
        QTest::addColumn<float>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("muted at full") << 1.0f << true << u"speaker.slash.fill"_s;
        QTest::newRow("0.0009") << 0.0009f << false << u"speaker.slash.fill"_s;
        QTest::newRow("0.001") << 0.001f << false << u"speaker.wave.1.fill"_s;
        QTest::newRow("0.3399") << 0.3399f << false << u"speaker.wave.1.fill"_s;
        QTest::newRow("0.34") << 0.34f << false << u"speaker.wave.2.fill"_s;
        QTest::newRow("0.67") << 0.67f << false << u"speaker.wave.3.fill"_s;
    }
    void volumeSymbol()
    {
        QFETCH(float, volume);
        QFETCH(bool, muted);
        QFETCH(QString, symbol);
        QCOMPARE(AudioService::volumeSymbol(volume, muted), symbol);
    }

    void outputSymbol_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<AudioOutput::Transport>("transport");
        QTest::addColumn<QString>("symbol");
                // Name rules go through the symbol registry's fallback.
        QTest::newRow("homepod over airplay") << u"HomePod du salon"_s << AudioOutput::Transport::AirPlay
                                              << Symbol::safe(u"homepod.fill"_s, u"hifispeaker.fill"_s);
        QTest::newRow("airpods max before airpods") << u"AirPods Max"_s << AudioOutput::Transport::Bluetooth
                                                    << Symbol::safe(u"airpodsmax"_s, u"headphones"_s);
        QTest::newRow("beats") << u"Powerbeats"_s << AudioOutput::Transport::Unknown << Symbol::safe(u"beats.headphones"_s, u"headphones"_s);
        QTest::newRow("bluetooth headset") << u"WH-1000XM4"_s << AudioOutput::Transport::Bluetooth << u"headphones"_s;
        QTest::newRow("bluetooth le") << u"Casque"_s << AudioOutput::Transport::BluetoothLowEnergy << u"headphones"_s;
        QTest::newRow("usb interface") << u"Scarlett 2i2"_s << AudioOutput::Transport::Usb << u"hifispeaker.fill"_s;
        QTest::newRow("built-in") << u"Haut-parleurs"_s << AudioOutput::Transport::BuiltIn << u"laptopcomputer"_s;
        QTest::newRow("hdmi") << u"Écran"_s << AudioOutput::Transport::Hdmi << u"tv"_s;
        QTest::newRow("displayport") << u"Écran"_s << AudioOutput::Transport::DisplayPort << u"tv"_s;
        QTest::newRow("virtual") << u"Null"_s << AudioOutput::Transport::Virtual << u"waveform"_s;
        QTest::newRow("aggregate") << u"Combiné"_s << AudioOutput::Transport::Aggregate << u"waveform"_s;
        QTest::newRow("airplay") << u"Salon"_s << AudioOutput::Transport::AirPlay << u"airplayaudio"_s;
        QTest::newRow("unknown") << u"Sortie"_s << AudioOutput::Transport::Unknown << u"speaker.wave.2.fill"_s;
    }
    void outputSymbol()
    {
        QFETCH(QString, name);
        QFETCH(AudioOutput::Transport, transport);
        QFETCH(QString, symbol);
        QCOMPARE(AudioOutputSymbol::of(name, transport), symbol);
    }
};

class TestPulseTransport : public QObject
{
    Q_OBJECT

private slots:
    void transport_data()
    {
        QTest::addColumn<Props>("properties");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("portType");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<AudioOutput::Transport>("transport");
        
        QTest::newRow("bluez sink") << Props{{u"device.api"_s, u"bluez5"_s}, {u"device.bus"_s, u"bluetooth"_s}}
                                    << u"headphone-output"_s << 3 << u"module-bluez5-device.c"_s << AudioOutput::Transport::Bluetooth;
        QTest::newRow("laptop speakers")
            << Props{{u"device.bus"_s, u"pci"_s}, {u"device.form_factor"_s, u"internal"_s}, {u"device.class"_s, u"sound"_s}}
            << u"analog-output-speaker"_s << 2 << u"module-alsa-card.c"_s << AudioOutput::Transport::BuiltIn;
        QTest::newRow("hdmi port of the same card") << Props{{u"device.bus"_s, u"pci"_s}, {u"device.class"_s, u"sound"_s}}
                                                    << u"hdmi-output-0"_s << 10 << u"module-alsa-card.c"_s << AudioOutput::Transport::Hdmi;
        QTest::newRow("usb dac") << Props{{u"device.bus"_s, u"usb"_s}, {u"device.class"_s, u"sound"_s}}
                                 << u"analog-output"_s << 0 << u"module-alsa-card.c"_s << AudioOutput::Transport::Usb;
        QTest::newRow("airplay") << Props{{u"raop.ip"_s, u"192.168.1.20"_s}} << QString() << 0
                                 << u"module-raop-sink.c"_s << AudioOutput::Transport::AirPlay;
        QTest::newRow("null sink") << Props{{u"device.class"_s, u"abstract"_s}} << QString() << 0
                                   << u"module-null-sink.c"_s << AudioOutput::Transport::Virtual;
        QTest::newRow("combined") << Props{} << QString() << 0 << u"module-combine-sink.c"_s << AudioOutput::Transport::Aggregate;
        QTest::newRow("nothing known") << Props{} << QString() << 0 << QString() << AudioOutput::Transport::Unknown;
    }
    void transport()
    {
        QFETCH(Props, properties);
        QFETCH(QString, port);
        QFETCH(int, portType);
        QFETCH(QString, driver);
        QFETCH(AudioOutput::Transport, transport);
        QCOMPARE(PulseAudioClient::transportOf(properties, port, portType, driver), transport);
    }

    // The sockets watched for a server that is not there yet: those libpulse
    // would try, never a network address.
    void socketPaths_data()
    {
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<QByteArray>("runtimePath");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("default") << QByteArray() << QByteArray() << QStringList{u"/run/user/1000/pulse/native"_s};
        QTest::newRow("runtime path") << QByteArray() << QByteArray("/tmp/pa") << QStringList{u"/tmp/pa/native"_s};
        QTest::newRow("server list") << QByteArray("{0123abcd}unix:/a/native tcp:host:4713  /b/sock")
                                     << QByteArray("/tmp/pa") << QStringList{u"/a/native"_s, u"/b/sock"_s};
        QTest::newRow("network only") << QByteArray("tcp:host") << QByteArray() << QStringList{};
    }
    void socketPaths()
    {
        QFETCH(QByteArray, server);
        QFETCH(QByteArray, runtimePath);
        QFETCH(QStringList, paths);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([runtime] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qunsetenv("PULSE_SERVER");
            qunsetenv("PULSE_RUNTIME_PATH");
        });
        qputenv("XDG_RUNTIME_DIR", "/run/user/1000");
        server.isEmpty() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", server);
        runtimePath.isEmpty() ? qunsetenv("PULSE_RUNTIME_PATH") : qputenv("PULSE_RUNTIME_PATH", runtimePath);
        QCOMPARE(PulseAudioClient::socketPaths(), paths);
    }

    // Without a server the client answers empty and never blocks.
    void noServer()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/orvo-test/native");
        PulseAudioClient client;
        client.start();
        QVERIFY(!client.isConnected());
        QVERIFY(client.devices().isEmpty());
        QCOMPARE(client.defaultOutput(), 0u);
        client.setVolume(1, 0.5f);
        client.setDefaultOutput(1);
        qunsetenv("PULSE_SERVER");
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestAudioService, TestAudioSymbols, TestPulseTransport)

#include "tst_Audio.moc"
