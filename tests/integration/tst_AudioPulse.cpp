// The audio service on a real sound server: a PulseAudio started by the test
// in a private folder, with two null sinks and an anonymous native socket.
// `pactl` plays the other programs: it changes the volume and the default
// sink from outside; the service's own writes are read back with it.
//
// As root, PulseAudio refuses nothing when it runs in the foreground without
// a pid file and with its home and runtime folders in the private folder
// (system mode is not needed).

#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "services/Services.h"
#include "services/audio/AudioService.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>

#include "fakes/PrivatePulseServer.h"
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

class TestAudioPulse : public QObject
{
    Q_OBJECT

private:
    PrivatePulseServer m_server;
    QTemporaryDir m_dir;
    QList<IslandEvent> m_events;

    QByteArray pactl(const QStringList &arguments) { return m_server.pactl(arguments); }

    QList<IslandEvent::Volume> volumeEvents() const
    {
        QList<IslandEvent::Volume> found;
        for (const IslandEvent &event : m_events) {
            if (const auto *volume = std::get_if<IslandEvent::Volume>(&event.value))
                found.append(*volume);
        }
        return found;
    }
    QList<IslandEvent::AudioRoute> routeEvents() const
    {
        QList<IslandEvent::AudioRoute> found;
        for (const IslandEvent &event : m_events) {
            if (const auto *route = std::get_if<IslandEvent::AudioRoute>(&event.value))
                found.append(*route);
        }
        return found;
    }
    static QString currentName(const AudioService &service)
    {
        return service.current() ? service.current()->name : QString();
    }

private slots:
    void initTestCase()
    {
        if (!PrivatePulseServer::isInstalled())
            QSKIP("pulseaudio is not installed (scripts/debian-packages.txt lists it)");
        QVERIFY(m_server.start());
        // The service's own client finds the server like every libpulse client.
        m_server.use();
        connect(&EventBus::shared(), &EventBus::posted, this, [this](const IslandEvent &e) { m_events.append(e); });
    }

    void cleanupTestCase() { m_server.stop(); }

    void followsTheServer()
    {
        AudioService service;
        service.start();
        QTRY_COMPARE_WITH_TIMEOUT(service.outputs().size(), 2, 10000);
        QCOMPARE(service.outputs().at(0).name, u"Alpha"_s);
        QCOMPARE(service.outputs().at(0).uid, u"alpha"_s);
        QCOMPARE(service.outputs().at(1).name, u"Beta"_s);
        QCOMPARE(service.outputs().at(0).transport, AudioOutput::Transport::Virtual);
        QCOMPARE(currentName(service), u"Alpha"_s);
        QVERIFY(service.canSetVolume());
        QVERIFY(m_events.isEmpty()); // nothing at start

        // Another program changes the volume: one volume event.
        pactl({u"set-sink-volume"_s, u"alpha"_s, u"30%"_s});
        QTRY_COMPARE_WITH_TIMEOUT(volumeEvents().size(), 1, 10000);
        QVERIFY(qAbs(volumeEvents().at(0).level - 0.30f) < 0.005f);
        QCOMPARE(volumeEvents().at(0).device, u"Alpha"_s);
        QVERIFY(qAbs(service.volume() - 0.30f) < 0.005f);

        // … and mutes it.
        pactl({u"set-sink-mute"_s, u"alpha"_s, u"1"_s});
        QTRY_COMPARE_WITH_TIMEOUT(volumeEvents().size(), 2, 10000);
        QVERIFY(volumeEvents().at(1).muted);
        QVERIFY(service.isMuted());

        // Another program switches the default sink: one route event.
        pactl({u"set-default-sink"_s, u"beta"_s});
        QTRY_COMPARE_WITH_TIMEOUT(routeEvents().size(), 1, 10000);
        QCOMPARE(routeEvents().at(0).output.name, u"Beta"_s);
        QCOMPARE(currentName(service), u"Beta"_s);
        QVERIFY(!service.isMuted());

        // Orvo's own writes reach the server, and their echo is not announced.
        const int before = int(m_events.size());
        service.setVolume(0.55f);
        QTRY_VERIFY_WITH_TIMEOUT(pactl({u"get-sink-volume"_s, u"beta"_s}).contains(" 55% "), 10000);
        service.setMuted(true);
        QTRY_COMPARE_WITH_TIMEOUT(pactl({u"get-sink-mute"_s, u"beta"_s}).trimmed(), QByteArray("Mute: yes"), 10000);
        service.setVolume(0.2f); // unmutes
        QTRY_COMPARE_WITH_TIMEOUT(pactl({u"get-sink-mute"_s, u"beta"_s}).trimmed(), QByteArray("Mute: no"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pactl({u"get-sink-volume"_s, u"beta"_s}).contains(" 20% "), 10000);
        QCOMPARE(int(m_events.size()), before);

        // The page's choice goes through the server and comes back as a route.
        service.setDefaultOutput(service.outputs().at(0).id);
        QTRY_COMPARE_WITH_TIMEOUT(routeEvents().size(), 2, 10000);
        QCOMPARE(currentName(service), u"Alpha"_s);
        QCOMPARE(pactl({u"get-default-sink"_s}).trimmed(), QByteArray("alpha"));
    }

    // A server that stalls (stopped) holds nothing up: start returns at once
    // with no output, and the outputs come when the server answers again.
    void stalledServer()
    {
        const auto pid = pid_t(m_server.processId());
        QVERIFY(pid > 0);
        ::kill(pid, SIGSTOP);
        AudioService service;
        QElapsedTimer timer;
        timer.start();
        service.start();
        service.setVolume(0.5f);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(service.outputs().isEmpty());
        ::kill(pid, SIGCONT);
        QTRY_COMPARE_WITH_TIMEOUT(service.outputs().size(), 2, 10000);
        QVERIFY(service.current());
    }

    // The island shows the volume wings and the output wings for changes
    // that other programs make on the server.
    void islandShowsTheChanges()
    {
        TestSettings settings;
        Services::Parts parts;
        parts.audio = std::make_unique<AudioService>();
        Services services(settings, std::move(parts));
        IslandModel model(services);
        services.audio()->start();
        QTRY_COMPARE_WITH_TIMEOUT(services.audio()->outputs().size(), 2, 10000);
        const QString before = pactl({u"get-default-sink"_s}).trimmed() == "alpha" ? u"alpha"_s : u"beta"_s;
        const QString other = before == u"alpha" ? u"beta"_s : u"alpha"_s;
        QVERIFY(!model.hasTransient());

        pactl({u"set-sink-volume"_s, before, u"42%"_s});
        QTRY_COMPARE_WITH_TIMEOUT(model.transientKind(), Transient::Case::Volume, 10000);
        QCOMPARE(model.transientStyle(), u"wings"_s);

        pactl({u"set-default-sink"_s, other});
        QTRY_COMPARE_WITH_TIMEOUT(model.transientKind(), Transient::Case::AudioRoute, 10000);
    }

    // The server goes away and comes back: no output meanwhile, followed
    // again afterwards, and nothing announced either way.
    void survivesARestart()
    {
        // The absence is logged once when it starts and once when it ends,
        // however many reconnections fail in between.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (text.contains(u"sound server"_s))
                logged.append(text);
        });
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        AudioService service;
        service.start();
        QTRY_COMPARE_WITH_TIMEOUT(service.outputs().size(), 2, 10000);
        m_events.clear();

        m_server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(service.outputs().isEmpty(), 10000);
        QVERIFY(!service.current());

        QVERIFY(m_server.start());
        QTRY_COMPARE_WITH_TIMEOUT(service.outputs().size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(currentName(service), u"Alpha"_s, 10000);
        QVERIFY(m_events.isEmpty());

        pactl({u"set-sink-volume"_s, u"alpha"_s, u"80%"_s});
        QTRY_COMPARE_WITH_TIMEOUT(volumeEvents().size(), 1, 10000);
        QCOMPARE(logged.size(), 2);
        QVERIFY2(logged.at(0).contains(u"unavailable"_s), qPrintable(logged.join(u'\n')));
        QVERIFY2(logged.at(1).contains(u"reachable again"_s), qPrintable(logged.join(u'\n')));
    }

    // A server that starts after Orvo is followed as soon as its socket
    // appears, without waiting for a retry: here retries never come (the
    // main queue's time stands still). Without XDG_RUNTIME_DIR the socket is
    // in a folder under /tmp that the server links from the user's config
    // folder when it starts: the watch follows the folders as they come.
    void serverStartsLater_data()
    {
        QTest::addColumn<PrivatePulseServer::Socket>("socket");
        QTest::newRow("private socket") << PrivatePulseServer::Socket::Private;
        QTest::newRow("no runtime folder") << PrivatePulseServer::Socket::Fallback;
    }
    void serverStartsLater()
    {
        QFETCH(PrivatePulseServer::Socket, socket);
        const QList<QByteArray> names{"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER", "PULSE_RUNTIME_PATH"};
        QHash<QByteArray, std::optional<QByteArray>> saved;
        for (const QByteArray &name : names)
            saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        const auto restore = qScopeGuard([&saved] {
            for (auto it = saved.cbegin(); it != saved.cend(); ++it)
                it.value() ? qputenv(it.key(), *it.value()) : qunsetenv(it.key());
        });
        PrivatePulseServer server(socket);
        server.use();
        ManualClock clock;
        clock.install();
        AudioService service;
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(clock.pendingCount() > 0, 10000); // a retry is waiting
        QVERIFY(service.outputs().isEmpty());
        QVERIFY(server.start());
        QTRY_COMPARE_WITH_TIMEOUT(service.outputs().size(), 2, 20000);
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestAudioPulse)

#include "tst_AudioPulse.moc"
