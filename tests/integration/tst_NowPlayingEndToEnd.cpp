// Now playing with real processes on a private session bus: players →
// helper chain → bridge → service. The service finds the helper next to the
// test program (<build>/lib), as Orvo does next to itself.

#include "FakeMprisPlayer.h"
#include "HelperChild.h"
#include "fakes/TestMain.h"

#include "fakes/TestSettings.h"
#include "services/nowplaying/NowPlayingService.h"
#include "services/nowplaying/ScriptingMusicProvider.h"
#include "shared/AppSettings.h"
#include "shared/MainQueue.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <csignal>

namespace {

QString mprisStatus(const QString &service)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 3000);
    return reply.isValid() ? reply.value().variant().toString() : QString();
}

// The program's queue for the time it lives, noting the delay of all work
// scheduled on it: a relaunch of the helper would be scheduled here.
class RecordingQueue final : public MainQueue
{
public:
    RecordingQueue() { MainQueue::setShared(this); }
    ~RecordingQueue() override { MainQueue::setShared(nullptr); }
    void post(Work work) override { m_queue.post(std::move(work)); }
    Handle schedule(std::chrono::milliseconds delay, Work work) override
    {
        delays.append(delay);
        return m_queue.schedule(delay, std::move(work));
    }
    void cancel(Handle handle) override { m_queue.cancel(handle); }

    QList<std::chrono::milliseconds> delays;

private:
    QtMainQueue m_queue;
};

// `seconds` of silence as a WAV file whose INFO chunk names title, artist
// and (when given) album.
QByteArray taggedWav(const QByteArray &title, const QByteArray &artist, const QByteArray &album = {}, int seconds = 1)
{
    auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    auto text = [&](const char *id, QByteArray value) -> QByteArray {
        value.append('\0');
        if (value.size() % 2)
            value.append('\0');
        return QByteArray(id) + le32(quint32(value.size())) + value;
    };
    QByteArray info = "INFO" + text("INAM", title) + text("IART", artist);
    if (!album.isEmpty())
        info += text("IPRD", album);
    const QByteArray list = "LIST" + le32(quint32(info.size())) + info;
    const quint32 rate = 8000;
    const QByteArray samples(int(rate) * 2 * seconds, '\0');
    const QByteArray fmt = "fmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    const QByteArray data = "data" + le32(quint32(samples.size())) + samples;
    const QByteArray body = "WAVE" + fmt + list + data;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// What the reference MPRIS reader, playerctl, reads of `player`: one field
// per name of `fields`, or nothing when it fails.
std::optional<QStringList> playerctl(const QString &program, const QString &player, const QStringList &fields)
{
    QStringList format;
    for (const QString &field : fields)
        format.append(QStringLiteral("{{%1}}").arg(field));
    QProcess process;
    process.start(program, {QStringLiteral("--player=") + player, QStringLiteral("metadata"), QStringLiteral("--format"),
                            format.join(u'\t')});
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(u'\n'))
        out.chop(1);
    const QStringList values = out.split(u'\t');
    if (values.size() != fields.size())
        return std::nullopt;
    return values;
}

bool runPlayerctl(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(FakeMprisPlayer::SeekOrder)

class TestNowPlayingEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestSettings> m_settings;

    // mpv with its MPRIS plugin, playing `wav` (written as `name`) in a loop
    // to no audio device, once it is on the bus.
    void startMpv(QProcess &player, const QString &mpv, const QString &plugin, const QString &name, const QByteArray &wav)
    {
        const QString file = m_dir.filePath(name);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(wav) == wav.size());
        out.close();
        player.setProgram(mpv);
        player.setArguments({QStringLiteral("--no-config"), QStringLiteral("--ao=null"), QStringLiteral("--vo=null"),
                             QStringLiteral("--no-terminal"), QStringLiteral("--loop-file=inf"),
                             QStringLiteral("--script=") + plugin, file});
        player.start();
        QVERIFY(player.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.mpv")), 10000);
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>(); // fresh settings for every test
    }

    void fakePlayerThroughTheChain()
    {
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(QColor(20, 60, 230));
        const QString coverPath = m_dir.filePath(QStringLiteral("cover.png"));
        QVERIFY(cover.save(coverPath));

        FakeMprisPlayer player(QStringLiteral("e2e"), QStringLiteral("Lecteur"), QStringLiteral("org.example.E2E"));
        QVERIFY(player.isRegistered());
        player.setPosition(5000000);
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/e/1"), QStringLiteral("Bout à bout"), {QStringLiteral("Quelqu’un")},
                                                  QStringLiteral("Disque"), 180000000, QUrl::fromLocalFile(coverPath).toString()));
        player.setStatus(QStringLiteral("Playing"));

        NowPlayingService service(*m_settings);
        service.start();
        QCOMPARE(service.backend(), NowPlayingService::Backend::MediaRemote);
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->title == u"Bout à bout", 10000);
        QCOMPARE(service.item()->artist, QStringLiteral("Quelqu’un"));
        QCOMPARE(service.item()->duration, 180.0);
        QVERIFY(service.item()->isPlaying);
        QCOMPARE(service.item()->bundleID, QStringLiteral("org.example.E2E"));
        QTRY_VERIFY_WITH_TIMEOUT(service.hasArtwork(), 10000);
        QCOMPARE(service.artwork().pixelColor(10, 10), QColor(20, 60, 230));
        QVERIFY(service.accent().blueF() > 0.9);

        service.togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("PlayPause")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), QStringLiteral("Paused"), 10000);
        service.seek(42);
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("SetPosition /e/1 42000000")), 10000);
        service.next();
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->title == u"Suivant", 10000);
        service.openSourceApp(); // Raise on the player whose desktop entry is the item's
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("Raise")), 10000);

        // At termination the helper ends and nothing relaunches it: once its
        // end is handled (the child is reaped, what its end queued has run),
        // no relaunch was planned.
        const qint64 helper = service.bridge().processId();
        QVERIFY(helper > 0);
        RecordingQueue queue;
        service.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!service.bridge().isRunning(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(helper), 0) != 0 && errno == ESRCH, 10000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!queue.delays.contains(MediaRemoteBridge::restartStep));
        QVERIFY(!service.bridge().isRunning());
    }

    // A move made in a player that updates Position only after Seeked, and
    // never while paused (Elisa): the shown position is the one Seeked
    // carried, and "Avancer de 15 s" moves 15 s from there.
    void skipAfterASeekInThePlayer_data()
    {
        QTest::addColumn<FakeMprisPlayer::SeekOrder>("order");
        QTest::newRow("Elisa") << FakeMprisPlayer::SeekOrder::SeekedThenPositionWhilePlaying;
        QTest::newRow("audacious") << FakeMprisPlayer::SeekOrder::SeekedThenPosition;
    }

    void skipAfterASeekInThePlayer()
    {
        QFETCH(FakeMprisPlayer::SeekOrder, order);
        FakeMprisPlayer player(QStringLiteral("seeking"), QStringLiteral("Lecteur"), QStringLiteral("org.example.Seeking"));
        player.setSeekOrder(order);
        player.setPosition(2000000);
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/e/9"), QStringLiteral("Longue"), {QStringLiteral("A")},
                                                  QStringLiteral("B"), 600000000));
        player.setStatus(QStringLiteral("Paused"));

        NowPlayingService service(*m_settings);
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->title == u"Longue", 10000);
        QCOMPARE(service.item()->elapsed, 2.0);

        player.seekTo(120000000); // the user drags the player's slider to 2:00
        QTRY_COMPARE_WITH_TIMEOUT(service.item()->elapsed, 120.0, 10000);
        service.skip(15);
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("SetPosition /e/9 135000000")), 10000);
        service.skip(-15);
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("SetPosition /e/9 120000000")), 10000);
        service.stop();
    }

    // Differential: what Orvo reads of a real player agrees with what the
    // reference reader, playerctl, reads of it, also after a move.
    void agreesWithPlayerctl()
    {
        const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
        const QString plugin = QStringLiteral("/usr/lib/mpv-mpris/mpris.so");
        const QString ctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
        if (mpv.isEmpty() || !QFile::exists(plugin) || ctl.isEmpty())
            QSKIP("mpv, mpv-mpris and playerctl are not installed (scripts/install-deps installs them)");
        QProcess player;
        startMpv(player, mpv, plugin, QStringLiteral("differential.wav"), taggedWav("Même lecture", "Les Deux", "Pareil", 30));
        if (QTest::currentTestFailed())
            return;
        const auto mpvService = QStringLiteral("org.mpris.MediaPlayer2.mpv");

        NowPlayingService service(*m_settings);
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->title == u"Même lecture" && service.item()->isPlaying, 10000);

        const QStringList fields{QStringLiteral("title"), QStringLiteral("artist"), QStringLiteral("album"),
                                 QStringLiteral("mpris:length"), QStringLiteral("status"), QStringLiteral("position")};
        // Paused, so that both readings stand still; then moved by playerctl
        // (mpv announces it with Seeked).
        for (const QString &move : {QString(), QStringLiteral("12.5")}) {
            if (move.isEmpty())
                QVERIFY(runPlayerctl(ctl, {QStringLiteral("--player=mpv"), QStringLiteral("pause")}));
            else
                QVERIFY(runPlayerctl(ctl, {QStringLiteral("--player=mpv"), QStringLiteral("position"), move}));
            QTRY_COMPARE_WITH_TIMEOUT(mprisStatus(mpvService), QStringLiteral("Paused"), 10000);
            if (!move.isEmpty())
                // mpv lands near the asked position, not always on it: where
                // it landed is checked against playerctl below.
                QTRY_VERIFY2_WITH_TIMEOUT(std::abs(service.item()->elapsed - move.toDouble()) < 1,
                                          qPrintable(QString::number(service.item()->elapsed)), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!service.item()->isPlaying, 10000);
            const auto reference = playerctl(ctl, QStringLiteral("mpv"), fields);
            QVERIFY(reference);
            const NowPlayingItem item = *service.item();
            QCOMPARE(item.title, reference->at(0));
            QCOMPARE(item.artist, reference->at(1));
            QCOMPARE(item.album, reference->at(2));
            QVERIFY2(std::abs(item.duration - reference->at(3).toDouble() / 1e6) < 0.01,
                     qPrintable(QStringLiteral("%1 / %2").arg(item.duration).arg(reference->at(3))));
            QCOMPARE(reference->at(4), QStringLiteral("Paused"));
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(service.item()->elapsed - playerctl(ctl, QStringLiteral("mpv"), fields)->at(5).toDouble() / 1e6)
                                         < 0.1,
                                     10000);
        }
        service.stop();
        player.kill();
        player.waitForFinished(3000);
    }

    void scriptingPlayers()
    {
        ScriptingMusicProvider provider;
        auto fetch = [&] {
            std::optional<std::optional<ScriptingMusicProvider::Snapshot>> answer;
            provider.fetch([&](std::optional<ScriptingMusicProvider::Snapshot> s) { answer = s; });
            if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
                qFatal("the scripting backend never answered");
            return *answer;
        };
        QVERIFY(!fetch()); // neither runs: nothing, and nothing was started

        auto spotify = std::make_unique<FakeMprisPlayer>(QStringLiteral("spotify"), QStringLiteral("Spotify"), QStringLiteral("spotify"));
        spotify->setPosition(12500000);
        spotify->setMetadata(FakeMprisPlayer::track(QStringLiteral("/spotify/track/1"), QStringLiteral("Sur Spotify"), {QStringLiteral("S")},
                                                    QStringLiteral("Album S"), 210000000, QStringLiteral("https://i.scdn.co/image/x")));
        spotify->setStatus(QStringLiteral("Paused"));
        FakeMprisPlayer music(QStringLiteral("rhythmbox"), QStringLiteral("Rhythmbox"), QStringLiteral("org.gnome.Rhythmbox3"));
        music.setMetadata(FakeMprisPlayer::track(QStringLiteral("/org/gnome/Rhythmbox3/Track/2"), QStringLiteral("Sur Rhythmbox"),
                                                 {QStringLiteral("R")}, QStringLiteral("Album R"), 100000000));
        music.setStatus(QStringLiteral("Stopped"));

        auto answer = fetch(); // Spotify paused, Rhythmbox stopped
        QVERIFY(answer);
        QCOMPARE(answer->app, ScriptingMusicProvider::App::Spotify);
        QCOMPARE(answer->title, QStringLiteral("Sur Spotify"));
        QCOMPARE(answer->duration, 210.0); // MPRIS lengths are microseconds
        QCOMPARE(answer->position, 12.5);
        QVERIFY(!answer->isPlaying);
        QCOMPARE(answer->artworkURL, std::optional(QStringLiteral("https://i.scdn.co/image/x")));

        music.setStatus(QStringLiteral("Playing")); // a playing player wins
        answer = fetch();
        QCOMPARE(answer->app, ScriptingMusicProvider::App::Music);
        QVERIFY(answer->isPlaying);
        QCOMPARE(answer->artworkURL, std::nullopt);

        music.setStatus(QStringLiteral("Paused")); // both paused: Spotify
        QCOMPARE(fetch()->app, ScriptingMusicProvider::App::Spotify);

        provider.send(ScriptingMusicProvider::Command::NextTrack, ScriptingMusicProvider::App::Music);
        provider.send(ScriptingMusicProvider::Command::Seek, ScriptingMusicProvider::App::Spotify, -3);
        QTRY_VERIFY_WITH_TIMEOUT(music.calls().contains(QStringLiteral("Next")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(spotify->calls().contains(QStringLiteral("SetPosition /spotify/track/1 0")), 10000);

        // The service on the scripting source follows the same players.
        m_settings->setMusicSource(MusicSource::Scripting);
        NowPlayingService service(*m_settings);
        service.start();
        QCOMPARE(service.backend(), NowPlayingService::Backend::Scripting);
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->title == u"Sur Spotify", 10000);
        QCOMPARE(service.item()->appName, QStringLiteral("Spotify"));
        QVERIFY(!service.bridge().isRunning());
        spotify.reset(); // Spotify quits: Rhythmbox's track takes over
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->appName == u"Musique", 10000);
        service.openSourceApp(); // the running player is brought forward
        QTRY_VERIFY_WITH_TIMEOUT(music.calls().contains(QStringLiteral("Raise")), 10000);
    }

    void realPlayer()
    {
        const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
        const QString plugin = QStringLiteral("/usr/lib/mpv-mpris/mpris.so");
        if (mpv.isEmpty() || !QFile::exists(plugin))
            QSKIP("mpv and mpv-mpris are not installed (scripts/install-deps installs them)");
        QProcess player;
        startMpv(player, mpv, plugin, QStringLiteral("song.wav"), taggedWav("Chanson réelle", "Interprète"));
        if (QTest::currentTestFailed())
            return;
        const auto mpvService = QStringLiteral("org.mpris.MediaPlayer2.mpv");

        NowPlayingService service(*m_settings);
        service.start();
        HelperChild watcher(HelperChild::Framework::Mpris); // reads the same lines the bridge reads
        QVERIFY(watcher.start());
        QTRY_VERIFY_WITH_TIMEOUT(service.item() && service.item()->title == u"Chanson réelle", 10000);
        QCOMPARE(service.item()->artist, QStringLiteral("Interprète"));
        QTRY_VERIFY_WITH_TIMEOUT(service.item()->isPlaying, 10000);

        service.togglePlayPause(); // pause from Orvo pauses mpv
        QTRY_COMPARE_WITH_TIMEOUT(mprisStatus(mpvService), QStringLiteral("Paused"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!service.item()->isPlaying, 10000);
        service.togglePlayPause();
        QTRY_COMPARE_WITH_TIMEOUT(mprisStatus(mpvService), QStringLiteral("Playing"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.lines().isEmpty() && watcher.lines().last().json.value(QStringLiteral("playing")) == true,
                                 10000);

        // Killed while it plays: a line saying nothing plays comes at once
        // (a line already on its way when mpv died may come first).
        const qsizetype before = watcher.lineCount();
        const qint64 killed = HelperChild::monotonicNs();
        ::kill(pid_t(player.processId()), SIGKILL);
        auto firstEmpty = [&]() -> const HelperChild::Line * {
            for (qsizetype i = before; i < watcher.lines().size(); ++i) {
                if (!watcher.lines().at(i).json.contains(QStringLiteral("title")))
                    return &watcher.lines().at(i);
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstEmpty(), 10000);
        QCOMPARE(firstEmpty()->json.value(QStringLiteral("playing")), QJsonValue(false));
        QVERIFY2(firstEmpty()->ns - killed < 1000LL * 1000000, "announced within the coalescing delay, not at the 6 s read");
        QTRY_VERIFY_WITH_TIMEOUT(!service.item(), 10000); // cleared 2.5 s later
        player.waitForFinished(3000);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestNowPlayingEndToEnd)
#include "tst_NowPlayingEndToEnd.moc"
