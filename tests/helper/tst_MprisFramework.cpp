// The now-playing framework on MPRIS, loaded by path like Tavric loads it,
// against fake MPRIS players on a private session bus; then once through the
// whole helper chain.

#include "FakeMprisPlayer.h"
#include "RogueMprisPlayer.h"
#include "HelperChild.h"
#include "NowPlayingInfo.h"
#include "framework/FrameworkApi.h"
#include "mpris/ArtworkLoader.h"
#include "mpris/TrackText.h"
#include "notify/NotificationCentre.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDateTime>
#include <QLibrary>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

using tavric::NowPlayingInfo;

namespace {

using Api = FrameworkApi;

NPQueue mainQueue{[](NPQueue *, void (*work)(void *), void *context) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [work, context] { work(context); }, Qt::QueuedConnection);
}};

struct Client
{
    bool present = false;
    std::optional<QString> bundle, parentBundle, name;
};

std::optional<QString> text(const char *s)
{
    return s ? std::optional(QString::fromUtf8(s)) : std::nullopt;
}

QString stringOf(const NowPlayingInfo &info, const char *key)
{
    const auto it = info.find(key);
    return it != info.end() && it->second.kind == NP_VALUE_STRING ? QString::fromUtf8(it->second.bytes) : QString();
}

std::optional<double> realOf(const NowPlayingInfo &info, const char *key, NPValueKind kind = NP_VALUE_REAL)
{
    const auto it = info.find(key);
    if (it == info.end() || it->second.kind != kind)
        return std::nullopt;
    return it->second.real;
}

// A one-file HTTP server for artwork addresses.
class ArtServer : public QTcpServer
{
public:
    QByteArray body;
    QByteArray head = "HTTP/1.1 200 OK";
    QByteArray extraHeaders;
    // Paths answered with "302 Found" to the given address instead.
    QHash<QByteArray, QByteArray> redirects;
    int requests = 0;

    ArtServer() { listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            ++requests;
            const QByteArray path = request.split(' ').value(1);
            if (redirects.contains(path)) {
                socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirects.value(path)
                              + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            QByteArray response = head + "\r\nContent-Type: image/png\r\nConnection: close\r\n" + extraHeaders;
            if (!extraHeaders.contains("Content-Length"))
                response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            socket->write(response + "\r\n" + body);
            socket->disconnectFromHost();
        });
    }
};

// A server that sends its answer one byte every 100 ms and never ends; it
// counts the connections still open.
class TrickleServer : public QTcpServer
{
public:
    int open = 0;     // connections open
    int answering = 0; // requests being answered, a byte at a time

    TrickleServer() { listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        ++open;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --open;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            ++answering;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            auto *drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(100);
        });
    }
};

// Counts the answers to one info request.
struct InfoAnswers
{
    int count = 0;
    std::optional<NowPlayingInfo> info;
};

} // namespace

Q_DECLARE_METATYPE(NowPlayingInfo)
Q_DECLARE_METATYPE(FakeMprisPlayer::SeekOrder)

class TestMprisFramework : public QObject
{
    Q_OBJECT

    Api api;
    QLibrary library{QStringLiteral(TAVRIC_FRAMEWORK_MPRIS_PATH)};
    QStringList notifications;

    std::optional<NowPlayingInfo> readInfo()
    {
        struct Answer
        {
            bool arrived = false;
            std::optional<NowPlayingInfo> info;
        } answer;
        api.getInfo(&mainQueue, [](void *context, const NPInfo *info) {
            auto *a = static_cast<Answer *>(context);
            a->arrived = true;
            if (info)
                a->info = tavric::copyInfo(*info);
        }, &answer);
        if (!QTest::qWaitFor([&] { return answer.arrived; }, 10000))
            qFatal("the framework never answered");
        return answer.info;
    }

    bool readIsPlaying()
    {
        std::optional<bool> playing;
        api.isPlaying(&mainQueue, [](void *context, unsigned char p) { *static_cast<std::optional<bool> *>(context) = p != 0; }, &playing);
        if (!QTest::qWaitFor([&] { return playing.has_value(); }, 10000))
            qFatal("the framework never answered");
        return *playing;
    }

    Client readClient()
    {
        struct Answer
        {
            Api *api;
            bool arrived = false;
            Client client;
        };
        // On the heap: the framework keys what an info request saw by its
        // context, so a stack address that an earlier readInfo() used would
        // read that request's player instead of the one chosen now.
        const auto owned = std::make_unique<Answer>(Answer{&api, false, {}});
        Answer &answer = *owned;
        api.getClient(&mainQueue, [](void *context, NPClient *client) {
            auto *a = static_cast<Answer *>(context);
            a->arrived = true;
            if (!client)
                return;
            a->client.present = true;
            a->client.bundle = text(a->api->clientBundle(client));
            a->client.parentBundle = text(a->api->clientParentBundle(client));
            a->client.name = text(a->api->clientName(client));
        }, &answer);
        if (!QTest::qWaitFor([&] { return answer.arrived; }, 10000))
            qFatal("the framework never answered");
        return answer.client;
    }

    // A round trip to a player on the framework's own connection: whatever
    // the player sent before (its announcements, its answers to the
    // framework's reads) has been handled by the framework when it returns.
    void roundTrip(const FakeMprisPlayer &player)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(player.service(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2") << QStringLiteral("Identity");
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(get, 10000));
        if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 15000) || watcher.isError())
            qFatal("the player never answered");
    }

    // Waits until the framework has read a new player's state and handled
    // the answer.
    void knownToFramework(const FakeMprisPlayer &player)
    {
        if (!QTest::qWaitFor([&] { return player.statusReads() > 0; }, 10000))
            qFatal("the framework never read the player");
        roundTrip(player);
    }

    QString nowPlayingTitle()
    {
        const auto info = readInfo();
        return info ? stringOf(*info, NP_INFO_TITLE) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        api = FrameworkApi::resolve([this](const char *name) { return library.resolve(name); });
        QVERIFY(api.getInfo && api.registerForNotifications && api.isPlaying && api.getClient && api.sendCommand
                && api.setElapsed && api.clientBundle && api.clientParentBundle && api.clientName);
        QVERIFY(!readInfo().has_value()); // no player on the private bus yet
        RogueMprisPlayer::registerOddTypes();
        api.registerForNotifications(&mainQueue);
        orvo_nc_add_observer(nullptr, [](void *context, const char *name) {
            static_cast<QStringList *>(context)->append(QString::fromUtf8(name));
        }, &notifications);
    }

    void metadataAndClient()
    {
        QTemporaryDir dir;
        const QByteArray art = "\x89PNG fake artwork bytes";
        QFile file(dir.filePath(QStringLiteral("cover.png")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(art) == art.size());
        file.close();

        FakeMprisPlayer player(QStringLiteral("meta"), QStringLiteral("Lecteur factice"), QStringLiteral("org.example.Fake"));
        QVERIFY(player.isRegistered());
        player.setPosition(83250000);
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/org/example/track/1"), QStringLiteral("Titre"),
                                                  {QStringLiteral("Un"), QStringLiteral("Deux")}, QStringLiteral("Album"),
                                                  200000000, QUrl::fromLocalFile(file.fileName()).toString()));
        player.setStatus(QStringLiteral("Playing"));

        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Titre"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(readInfo()->count(NP_INFO_ARTWORK_DATA) == 1, 10000);
        const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        const NowPlayingInfo info = *readInfo();
        const double after = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        QCOMPARE(stringOf(info, NP_INFO_ARTIST), QStringLiteral("Un, Deux"));
        QCOMPARE(stringOf(info, NP_INFO_ALBUM), QStringLiteral("Album"));
        QCOMPARE(realOf(info, NP_INFO_DURATION), 200.0);
        QCOMPARE(realOf(info, NP_INFO_ELAPSED_TIME), 83.25);
        QCOMPARE(realOf(info, NP_INFO_PLAYBACK_RATE), 1.0);
        const auto stamp = realOf(info, NP_INFO_TIMESTAMP, NP_VALUE_DATE);
        QVERIFY(stamp && *stamp >= before - 0.001 && *stamp <= after + 0.001);
        QCOMPARE(info.at(NP_INFO_ARTWORK_DATA).bytes, art);
        QVERIFY(readIsPlaying());

        const Client client = readClient();
        QVERIFY(client.present);
        QCOMPARE(client.bundle, std::optional(QStringLiteral("org.example.Fake")));
        QCOMPARE(client.name, std::optional(QStringLiteral("Lecteur factice")));
        QCOMPARE(client.parentBundle, std::nullopt);

        player.setStatus(QStringLiteral("Paused"));
        QTRY_VERIFY_WITH_TIMEOUT(!readIsPlaying(), 10000);
        QCOMPARE(realOf(*readInfo(), NP_INFO_PLAYBACK_RATE), 0.0);
    }

    void commandsReachThePlayer()
    {
        FakeMprisPlayer player(QStringLiteral("commands"), QStringLiteral("Commandes"), QStringLiteral("org.example.Commands"));
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/org/example/track/7"), QStringLiteral("Sept"),
                                                  {QStringLiteral("A")}, QStringLiteral("B"), 300000000));
        player.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Sept"), 10000);

        const struct
        {
            int32_t command;
            int accepted;
            const char *call;
        } rows[] = {
            {NP_COMMAND_PAUSE, 1, "Pause"},
            {NP_COMMAND_PLAY, 1, "Play"},
            {NP_COMMAND_TOGGLE_PLAY_PAUSE, 1, "PlayPause"},
            {NP_COMMAND_PREVIOUS_TRACK, 1, "Previous"},
            {3, 0, nullptr},
            {NP_COMMAND_NEXT_TRACK, 1, "Next"},
        };
        QStringList expected;
        for (const auto &row : rows) {
            QCOMPARE(api.sendCommand(row.command, nullptr), row.accepted);
            if (row.call)
                expected.append(QString::fromLatin1(row.call));
            QTRY_COMPARE_WITH_TIMEOUT(player.calls(), expected, 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Suivant"), 10000); // Next changed the track

        api.setElapsed(42.5);
        expected.append(QStringLiteral("SetPosition /org/example/track/next 42500000"));
        QTRY_COMPARE_WITH_TIMEOUT(player.calls(), expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(realOf(*readInfo(), NP_INFO_ELAPSED_TIME), 42.5, 10000);
        api.setElapsed(-3);
        expected.append(QStringLiteral("SetPosition /org/example/track/next 0"));
        QTRY_COMPARE_WITH_TIMEOUT(player.calls(), expected, 10000);
        api.setElapsed(1e300); // clamped, never wrapped to the most negative position
        expected.append(QStringLiteral("SetPosition /org/example/track/next 9223372036854775807"));
        QTRY_COMPARE_WITH_TIMEOUT(player.calls(), expected, 10000);
    }

    // Players that announce a move with Seeked before Position follows (or
    // only once they play): the position reported is the one Seeked
    // carries, and a move of 15 s from it lands 15 s further.
    void positionAfterASeek_data()
    {
        QTest::addColumn<FakeMprisPlayer::SeekOrder>("order");
        QTest::addColumn<QString>("status");
        QTest::newRow("Position first (mpv)") << FakeMprisPlayer::SeekOrder::PositionThenSeeked << QStringLiteral("Playing");
        QTest::newRow("Seeked first, playing (audacious)") << FakeMprisPlayer::SeekOrder::SeekedThenPosition << QStringLiteral("Playing");
        QTest::newRow("Seeked first, paused (audacious)") << FakeMprisPlayer::SeekOrder::SeekedThenPosition << QStringLiteral("Paused");
        QTest::newRow("Position never while paused (Elisa)") << FakeMprisPlayer::SeekOrder::SeekedThenPositionWhilePlaying
                                                             << QStringLiteral("Paused");
    }

    void positionAfterASeek()
    {
        QFETCH(FakeMprisPlayer::SeekOrder, order);
        QFETCH(QString, status);
        const bool playing = status == u"Playing";
        FakeMprisPlayer player(QStringLiteral("seeker"), QStringLiteral("Chercheur"), QStringLiteral("org.example.Seeker"));
        player.setSeekOrder(order);
        player.setPosition(2000000);
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/s/1"), QStringLiteral("Long"), {}, {}, 600000000));
        player.setStatus(status);
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Long"), 10000);
        QCOMPARE(realOf(*readInfo(), NP_INFO_ELAPSED_TIME), 2.0);

        // Moved in the player itself: Seeked says 2:00, Position still 0:02.
        player.seekTo(120000000);
        QTRY_VERIFY_WITH_TIMEOUT(realOf(*readInfo(), NP_INFO_ELAPSED_TIME).value_or(0) >= 120, 10000);
        for (int i = 0; i < 3; ++i) { // and it stays so while Position lags
            const double elapsed = realOf(*readInfo(), NP_INFO_ELAPSED_TIME).value_or(0);
            QVERIFY2(playing ? elapsed >= 120 && elapsed < 125 : elapsed == 120, qPrintable(QString::number(elapsed)));
        }
        QCOMPARE(player.positionBehind(), order != FakeMprisPlayer::SeekOrder::PositionThenSeeked);

        // "Avancer de 15 s": Orvo sends the shown position plus 15 s.
        const double shown = *realOf(*readInfo(), NP_INFO_ELAPSED_TIME);
        api.setElapsed(shown + 15);
        QTRY_VERIFY_WITH_TIMEOUT(!player.calls().filter(QStringLiteral("SetPosition /s/1")).isEmpty(), 10000);
        const qlonglong sent = player.calls().filter(QStringLiteral("SetPosition /s/1")).constLast().section(u' ', 2).toLongLong();
        QVERIFY2(sent >= 135000000 && sent < 140000000, qPrintable(QString::number(sent)));
        QTRY_VERIFY_WITH_TIMEOUT(realOf(*readInfo(), NP_INFO_ELAPSED_TIME).value_or(0) >= 135, 10000);

        // The player's own reading catches up (Elisa's only once it plays):
        // from then on it counts again.
        player.catchUpPosition();
        if (order == FakeMprisPlayer::SeekOrder::SeekedThenPositionWhilePlaying) {
            QVERIFY(player.positionBehind());
            QCOMPARE(realOf(*readInfo(), NP_INFO_ELAPSED_TIME), double(sent) / 1e6);
            player.setStatus(QStringLiteral("Playing"));
        }
        QVERIFY(!player.positionBehind());
        const double caughtUp = *realOf(*readInfo(), NP_INFO_ELAPSED_TIME);
        QVERIFY2(caughtUp >= double(sent) / 1e6 && caughtUp < double(sent) / 1e6 + 5, qPrintable(QString::number(caughtUp)));
    }

    void choiceOfPlayer()
    {
        FakeMprisPlayer first(QStringLiteral("first"), QStringLiteral("Premier"), QStringLiteral("org.example.First"));
        first.setMetadata(FakeMprisPlayer::track(QStringLiteral("/t/1"), QStringLiteral("Un"), {}, {}, 1000000));
        first.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Un"), 10000);

        FakeMprisPlayer second(QStringLiteral("second"), QStringLiteral("Second"), QStringLiteral("org.example.Second"));
        second.setMetadata(FakeMprisPlayer::track(QStringLiteral("/t/2"), QStringLiteral("Deux"), {}, {}, 1000000));
        second.setStatus(QStringLiteral("Paused"));
        knownToFramework(second);
        QCOMPARE(nowPlayingTitle(), QStringLiteral("Un")); // a playing player before a paused one

        notifications.clear();
        first.setStatus(QStringLiteral("Paused"));
        second.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Deux"), 10000);
        QVERIFY(notifications.contains(QStringLiteral(NP_NOTIFICATION_APPLICATION_DID_CHANGE)));
        QCOMPARE(readClient().name, std::optional(QStringLiteral("Second")));

        second.setStatus(QStringLiteral("Paused"));
        first.setMetadata(FakeMprisPlayer::track(QStringLiteral("/t/3"), QStringLiteral("Trois"), {}, {}, 1000000));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Trois"), 10000); // both paused: the last changed
    }

    // A playing player without a title shows its file's name; with no file
    // either, a playing player with a title goes first, even when the
    // untitled one changed last.
    void untitledTrack_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("local file") << QStringLiteral("file:///home/u/Musique/Ma%20chanson%20%C3%A9t%C3%A9.live.flac")
                                    << QStringLiteral("Ma chanson été.live");
        QTest::newRow("address with a query") << QStringLiteral("http://radio.example/direct/Emission.mp3?jeton=1")
                                              << QStringLiteral("Emission");
        QTest::newRow("name that is all extension") << QStringLiteral("file:///tmp/.ogg") << QStringLiteral(".ogg");
        QTest::newRow("encoded override in the name") << QStringLiteral("file:///tmp/%E2%80%AEpm3.exe") << QStringLiteral("pm3");
        QTest::newRow("stream naming no file") << QStringLiteral("http://radio.example/") << QString();
        QTest::newRow("no address") << QString() << QString();
    }

    void untitledTrack()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        FakeMprisPlayer titled(QStringLiteral("titled"), QStringLiteral("Titré"), QStringLiteral("org.example.Titled"));
        titled.setMetadata(FakeMprisPlayer::track(QStringLiteral("/t/1"), QStringLiteral("Avec titre"), {}, {}, 1000000));
        titled.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Avec titre"), 10000);

        FakeMprisPlayer vlc(QStringLiteral("vlc"), QStringLiteral("VLC media player"), QStringLiteral("vlc"));
        vlc.setMetadata(FakeMprisPlayer::untitledTrack(QStringLiteral("/org/videolan/vlc/playlist/3"), url, 5000000));
        vlc.setStatus(QStringLiteral("Playing"));
        knownToFramework(vlc);
        QCOMPARE(nowPlayingTitle(), shown.isEmpty() ? QStringLiteral("Avec titre") : shown);

        // Alone, the untitled player is still what plays.
        titled.setStatus(QStringLiteral("Paused"));
        QTRY_COMPARE_WITH_TIMEOUT(readClient().name, std::optional(QStringLiteral("VLC media player")), 10000);
        QCOMPARE(nowPlayingTitle(), shown);
    }

    // Texts of any length and with invisible characters are cut and cleaned
    // before they leave the framework.
    void textsAreCleanedAndCut()
    {
        FakeMprisPlayer player(QStringLiteral("texts"), QStringLiteral("Textes"), QStringLiteral("org.example.Texts"));
        const QString huge(1 << 20, u'x');
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/x/1"), QStringLiteral("\u202EEmrot\u200B\nsuite"),
                                                  {QStringLiteral("Un\u2066"), huge}, huge, 1000000));
        player.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Emrot suite"), 10000);
        const NowPlayingInfo info = *readInfo();
        const QString artist = stringOf(info, NP_INFO_ARTIST);
        QCOMPARE(artist.size(), TrackText::maximumLength);
        QVERIFY(artist.startsWith(QStringLiteral("Un, xxx")));
        QVERIFY(artist.endsWith(QChar(0x2026)));
        QCOMPARE(stringOf(info, NP_INFO_ALBUM), TrackText::clean(huge));
    }

    // A stopped player that keeps its track data is passed over, also when it
    // is the only one; playing again brings it back.
    void stoppedPlayerIsIgnored()
    {
        FakeMprisPlayer kept(QStringLiteral("kept"), QStringLiteral("Gardé"), QStringLiteral("org.example.Kept"));
        kept.setMetadata(FakeMprisPlayer::track(QStringLiteral("/k/1"), QStringLiteral("Gardé"), {}, {}, 1000000));
        kept.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Gardé"), 10000);

        notifications.clear();
        kept.setStatus(QStringLiteral("Stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(!readInfo(), 10000); // no player at all, not a paused track
        QVERIFY(notifications.contains(QStringLiteral(NP_NOTIFICATION_APPLICATION_DID_CHANGE)));
        QVERIFY(!readIsPlaying());
        QVERIFY(!readClient().present);
        QCOMPARE(api.sendCommand(NP_COMMAND_PLAY, nullptr), 0);

        FakeMprisPlayer paused(QStringLiteral("pausedone"), QStringLiteral("En pause"), QStringLiteral("org.example.Paused"));
        paused.setMetadata(FakeMprisPlayer::track(QStringLiteral("/p/1"), QStringLiteral("En pause"), {}, {}, 1000000));
        paused.setStatus(QStringLiteral("Paused"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("En pause"), 10000);
        kept.setMetadata(FakeMprisPlayer::track(QStringLiteral("/k/2"), QStringLiteral("Encore gardé"), {}, {}, 1000000));
        roundTrip(kept); // a later change of the stopped player does not make it the choice
        QCOMPARE(nowPlayingTitle(), QStringLiteral("En pause"));

        kept.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Encore gardé"), 10000);
    }

    void notificationsOfTheChosenPlayer()
    {
        FakeMprisPlayer player(QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("org.example.Notes"));
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/n/1"), QStringLiteral("N1"), {}, {}, 1000000));
        player.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("N1"), 10000);

        notifications.clear();
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/n/2"), QStringLiteral("N2"), {}, {}, 1000000));
        QTRY_VERIFY_WITH_TIMEOUT(notifications.contains(QStringLiteral(NP_NOTIFICATION_PLAYBACK_QUEUE_CHANGED)), 10000);
        QVERIFY(notifications.contains(QStringLiteral(NP_NOTIFICATION_INFO_DID_CHANGE)));
        QVERIFY(!notifications.contains(QStringLiteral(NP_NOTIFICATION_IS_PLAYING_DID_CHANGE)));

        notifications.clear();
        player.setStatus(QStringLiteral("Paused"));
        QTRY_VERIFY_WITH_TIMEOUT(notifications.contains(QStringLiteral(NP_NOTIFICATION_IS_PLAYING_DID_CHANGE)), 10000);
    }

    void artworkSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loads");
        QTest::newRow("regular file") << QStringLiteral("file") << true;
        QTest::newRow("file over the cap") << QStringLiteral("big-file") << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
        QTest::newRow("named pipe") << QStringLiteral("fifo") << false;
        QTest::newRow("device") << QStringLiteral("device") << false;
        QTest::newRow("missing file") << QStringLiteral("missing") << false;
        QTest::newRow("http") << QStringLiteral("http") << true;
        QTest::newRow("http not found") << QStringLiteral("http-404") << false;
        QTest::newRow("http announced over the cap") << QStringLiteral("http-big") << false;
        QTest::newRow("http redirected to a file") << QStringLiteral("http-to-file") << false;
        QTest::newRow("http redirected on the same host") << QStringLiteral("http-same-origin") << true;
        QTest::newRow("http redirected to another host") << QStringLiteral("http-other-origin") << false;
        QTest::newRow("http trickling past the deadline") << QStringLiteral("http-trickle") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp") << false;
        QTest::newRow("data address") << QStringLiteral("data") << false;
    }

    void artworkSources()
    {
        QFETCH(QString, kind);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        ArtServer server;
        ArtServer other;
        const QByteArray art = "artwork bytes";
        QUrl url;
        auto writeFile = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            return QUrl::fromLocalFile(file.fileName());
        };
        if (kind == u"file") {
            url = writeFile(QStringLiteral("a.png"), art);
        } else if (kind == u"big-file") {
            url = writeFile(QStringLiteral("big.png"), QByteArray(ArtworkLoader::maximumBytes + 1, 'x'));
        } else if (kind == u"folder") {
            url = QUrl::fromLocalFile(dir.path());
        } else if (kind == u"fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
            url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("pipe")));
        } else if (kind == u"device") {
            url = QUrl::fromLocalFile(QStringLiteral("/dev/zero"));
        } else if (kind == u"missing") {
            url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("nothing.png")));
        } else if (kind == u"http") {
            server.body = art;
            url = server.url(QStringLiteral("/cover.png"));
        } else if (kind == u"http-404") {
            server.head = "HTTP/1.1 404 Not Found";
            server.body = "no";
            url = server.url(QStringLiteral("/cover.png"));
        } else if (kind == u"http-big") {
            server.extraHeaders = "Content-Length: " + QByteArray::number(ArtworkLoader::maximumBytes + 1) + "\r\n";
            server.body = art;
            url = server.url(QStringLiteral("/cover.png"));
        } else if (kind == u"http-to-file") {
            const QUrl target = writeFile(QStringLiteral("secret.png"), art);
            server.head = "HTTP/1.1 302 Found";
            server.extraHeaders = "Location: " + target.toEncoded() + "\r\n";
            url = server.url(QStringLiteral("/cover.png"));
        } else if (kind == u"http-same-origin") {
            server.body = art;
            server.redirects.insert("/old.png", "/cover.png");
            url = server.url(QStringLiteral("/old.png"));
        } else if (kind == u"http-other-origin") {
            // Another port on the same machine: a service the player's
            // address must not reach (measured: an "internal-admin" address
            // was fetched this way).
            other.body = art;
            server.redirects.insert("/cover.png", other.url(QStringLiteral("/internal-admin?reboot=1")).toEncoded());
            url = server.url(QStringLiteral("/cover.png"));
        } else if (kind == u"ftp") {
            url = QUrl(QStringLiteral("ftp://127.0.0.1/cover.png"));
        } else if (kind == u"data") {
            url = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(art.toBase64()));
        }

        TrickleServer trickle;
        if (kind == u"http-trickle")
            url = trickle.url(QStringLiteral("/slow.png"));

        ArtworkLoader loader;
        loader.setTimeoutMs(1500);
        QSignalSpy loaded(&loader, &ArtworkLoader::loaded);
        loader.load(url);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(0).toUrl(), url);
        QCOMPARE(loaded.first().at(1).toByteArray(), loads ? art : QByteArray());
        QCOMPARE(other.requests, 0);
    }

    // A loader destroyed while its file is still being read: the answer of
    // the read finds no loader and is dropped, nothing touches the freed
    // object. The files are read one at a time in the order asked, so the
    // answer of a later loader comes after every earlier answer was handled.
    void artworkLoaderDestroyedWhileReading()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("cover.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(ArtworkLoader::maximumBytes, 'x')); // long enough to be read while the loader goes
        file.close();
        const QUrl url = QUrl::fromLocalFile(file.fileName());

        for (int i = 0; i < 20; ++i) {
            auto gone = std::make_unique<ArtworkLoader>();
            gone->load(url);
            gone.reset();
        }

        ArtworkLoader later;
        QSignalSpy loaded(&later, &ArtworkLoader::loaded);
        later.load(url);
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).toByteArray().size(), ArtworkLoader::maximumBytes);
    }

    // Players that misbehave: the framework answers every request exactly
    // once, never mixes two players in one answer, and takes nothing of an
    // unexpected type.

    void oddTypes_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<double>("duration"); // -1: none
        QTest::addColumn<bool>("elapsed");
        QTest::addColumn<bool>("playing");

        const QVariant playing = QStringLiteral("Playing");
        const QVariant position = qlonglong(5000000);
        auto base = [](const QString &title) {
            return RogueMprisPlayer::track(QStringLiteral("/r/1"), title, QStringLiteral("Artiste"), 200000000);
        };
        QVariantMap m = base(QStringLiteral("Sain"));
        QTest::newRow("a well-formed track") << m << playing << position << "Sain" << "Artiste" << 200.0 << true << true;
        m = base(QStringLiteral("Dict"));
        m.insert(QStringLiteral("xesam:artist"), QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("b")}}));
        QTest::newRow("artist as a{ss}") << m << playing << position << "Dict" << "" << 200.0 << true << true;
        m = base(QStringLiteral("Liste"));
        m.insert(QStringLiteral("xesam:artist"), QVariant::fromValue(QList<int>{1, 2, 3}));
        m.insert(QStringLiteral("xesam:album"), QVariant::fromValue(QList<QVariantMap>{{{QStringLiteral("k"), 1}}}));
        QTest::newRow("artist as ai, album as aa{sv}") << m << playing << position << "Liste" << "" << 200.0 << true << true;
        m = base(QStringLiteral("Texte"));
        m.insert(QStringLiteral("mpris:length"), QStringLiteral("200000000"));
        QTest::newRow("length and position as texts") << m << playing << QVariant(QStringLiteral("5000000")) << "Texte" << "Artiste" << -1.0 << false << true;
        m = base(QStringLiteral("Réel"));
        m.insert(QStringLiteral("mpris:length"), 1.5e8);
        QTest::newRow("length as a double") << m << playing << position << "Réel" << "Artiste" << 150.0 << true << true;
        m = base(QStringLiteral("Négatif"));
        m.insert(QStringLiteral("mpris:length"), qlonglong(-5));
        QTest::newRow("negative length and position") << m << playing << QVariant(qlonglong(-7)) << "Négatif" << "Artiste" << -1.0 << true << true;
        m = base(QStringLiteral("Enveloppe"));
        m.insert(QStringLiteral("xesam:title"), QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QStringLiteral("Enveloppe"))))));
        m.insert(QStringLiteral("mpris:trackid"), 42);
        m.insert(QStringLiteral("mpris:artUrl"), QVariantMap{{QStringLiteral("x"), 1}});
        QTest::newRow("variant in a variant, odd id and art address") << m << playing << position << "Enveloppe" << "Artiste" << 200.0 << true << true;
        m = base(QStringLiteral("Statut"));
        QTest::newRow("status as a number") << m << QVariant(2) << position << "Statut" << "Artiste" << 200.0 << true << false;
        m = base(QStringLiteral("Statut2"));
        QTest::newRow("status as a{ss}") << m << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("Playing"), QStringLiteral("Playing")}})
                                         << position << "Statut2" << "Artiste" << 200.0 << true << false;
    }

    void oddTypes()
    {
        QFETCH(QVariantMap, metadata);
        QFETCH(QVariant, status);
        QFETCH(QVariant, position);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(double, duration);
        QFETCH(bool, elapsed);
        QFETCH(bool, playing);

        RogueMprisPlayer rogue(QStringLiteral("odd"));
        QVERIFY(rogue.isRegistered());
        rogue.setPlayerProperty(QStringLiteral("Position"), position, false);
        rogue.setPlayerProperty(QStringLiteral("Metadata"), metadata);
        rogue.setPlayerProperty(QStringLiteral("PlaybackStatus"), status);
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), title, 10000);
        const NowPlayingInfo info = *readInfo();
        QCOMPARE(stringOf(info, NP_INFO_ARTIST), artist);
        QCOMPARE(realOf(info, NP_INFO_DURATION).value_or(-1), duration);
        QCOMPARE(realOf(info, NP_INFO_ELAPSED_TIME).has_value(), elapsed);
        if (elapsed)
            QVERIFY(*realOf(info, NP_INFO_ELAPSED_TIME) >= 0);
        QCOMPARE(readIsPlaying(), playing);

        // A whole Metadata of another signature, then one that is no map at
        // all: taken as maps of texts, or as nothing.
        rogue.setPlayerProperty(QStringLiteral("Metadata"),
                                QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("xesam:title"), QStringLiteral("Plat")}}));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Plat"), 10000);
        rogue.setPlayerProperty(QStringLiteral("Metadata"), QStringLiteral("nimporte quoi"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QString(), 10000);
        // A PropertiesChanged of another signature is not for us.
        rogue.sendPropertiesChanged({QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                     QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("Metadata"), QStringLiteral("x")}}),
                                     QStringList()});
        rogue.sendPropertiesChanged({42, QStringLiteral("a"), true});
        QVERIFY(readInfo().has_value()); // and the framework still answers
    }

    void leavingMidReadAnswersOnce()
    {
        // The player quits while its position is being read: the request is
        // answered once, for whoever plays now (here: nobody).
        for (int round = 0; round < 20; ++round) {
            RogueMprisPlayer rogue(QStringLiteral("leaver"));
            rogue.setPlayerProperty(QStringLiteral("Metadata"), RogueMprisPlayer::track(QStringLiteral("/l/1"), QStringLiteral("Partant"), {}, 1000000));
            rogue.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
            QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Partant"), 10000);
            rogue.setCue(RogueMprisPlayer::Cue::LeaveOnPositionRead);
            InfoAnswers answers;
            api.getInfo(&mainQueue, [](void *context, const NPInfo *info) {
                auto *a = static_cast<InfoAnswers *>(context);
                ++a->count;
                a->info = info ? std::optional(tavric::copyInfo(*info)) : std::nullopt;
            }, &answers);
            QTRY_VERIFY_WITH_TIMEOUT(answers.count > 0, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!nowPlayingTitle().contains(QStringLiteral("Partant")), 10000);
            // A second answer would be queued behind the first: once work
            // queued after it has run, and a later request was answered
            // in full, none came.
            bool drained = false;
            mainQueue.async(&mainQueue, [](void *context) { *static_cast<bool *>(context) = true; }, &drained);
            QTRY_VERIFY_WITH_TIMEOUT(drained, 10000);
            QVERIFY(!readInfo().has_value() || !nowPlayingTitle().contains(QStringLiteral("Partant")));
            QCOMPARE(answers.count, 1);
            QVERIFY(rogue.hasLeft());
        }
    }

    void stalledReadIsAnsweredAtItsTimeOut()
    {
        RogueMprisPlayer rogue(QStringLiteral("staller"));
        rogue.setPlayerProperty(QStringLiteral("Metadata"), RogueMprisPlayer::track(QStringLiteral("/s/1"), QStringLiteral("Figé"), {}, 1000000));
        rogue.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Figé"), 10000);
        rogue.setCue(RogueMprisPlayer::Cue::StallPositionRead);
        const auto info = readInfo(); // waits past the call's time-out
        QVERIFY(info);
        QCOMPARE(stringOf(*info, NP_INFO_TITLE), QStringLiteral("Figé"));
        QVERIFY(!info->count(NP_INFO_ELAPSED_TIME));
    }

    void leavingIsAnnounced()
    {
        auto rogue = std::make_unique<RogueMprisPlayer>(QStringLiteral("alone"));
        rogue->setPlayerProperty(QStringLiteral("Metadata"), RogueMprisPlayer::track(QStringLiteral("/a/1"), QStringLiteral("Seul"), {}, 1000000));
        rogue->setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Seul"), 10000);
        notifications.clear();
        rogue->leave();
        QTRY_VERIFY_WITH_TIMEOUT(notifications.contains(QStringLiteral(NP_NOTIFICATION_APPLICATION_DID_CHANGE)), 10000);
        QVERIFY(notifications.contains(QStringLiteral(NP_NOTIFICATION_INFO_DID_CHANGE)));
        QVERIFY(!readInfo().has_value());
    }

    void oneAnswerChainSeesOnePlayer()
    {
        // Tavric asks info, then playing, then client, with one context. When
        // the chosen player vanishes meanwhile, all three still describe one
        // player: here the other one, paused.
        RogueMprisPlayer other(QStringLiteral("other"));
        other.setRootProperty(QStringLiteral("Identity"), QStringLiteral("Autre"));
        other.setPlayerProperty(QStringLiteral("Metadata"), RogueMprisPlayer::track(QStringLiteral("/o/1"), QStringLiteral("Autre titre"), {}, 1000000));
        other.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused"));
        RogueMprisPlayer chosen(QStringLiteral("chosen"));
        chosen.setRootProperty(QStringLiteral("Identity"), QStringLiteral("Choisi"));
        chosen.setPlayerProperty(QStringLiteral("Metadata"), RogueMprisPlayer::track(QStringLiteral("/c/1"), QStringLiteral("Choisi titre"), {}, 1000000));
        chosen.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Choisi titre"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(readClient().name, std::optional(QStringLiteral("Choisi")), 10000);

        struct Chain
        {
            Api *api;
            QString title;
            std::optional<bool> playing;
            std::optional<QString> client;
            bool done = false;
        } chain{&api, {}, {}, {}, false};
        chosen.setCue(RogueMprisPlayer::Cue::LeaveOnPositionRead);
        api.getInfo(&mainQueue, [](void *context, const NPInfo *info) {
            auto *c = static_cast<Chain *>(context);
            c->title = info ? stringOf(tavric::copyInfo(*info), NP_INFO_TITLE) : QString();
            c->api->isPlaying(&mainQueue, [](void *context, unsigned char playing) {
                auto *c = static_cast<Chain *>(context);
                c->playing = playing != 0;
                c->api->getClient(&mainQueue, [](void *context, NPClient *client) {
                    auto *c = static_cast<Chain *>(context);
                    c->client = client ? text(c->api->clientName(client)) : std::nullopt;
                    c->done = true;
                }, c);
            }, c);
        }, &chain);
        QTRY_VERIFY_WITH_TIMEOUT(chain.done, 10000);
        QCOMPARE(chain.title, QStringLiteral("Autre titre"));
        QCOMPARE(chain.playing, std::optional(false));
        QCOMPARE(chain.client, std::optional(QStringLiteral("Autre")));
    }

    void onlyTheCurrentArtworkIsFetched()
    {
        TrickleServer trickle;
        ArtServer server;
        server.body = "cover";
        ArtworkLoader loader;
        QSignalSpy loaded(&loader, &ArtworkLoader::loaded);
        loader.load(trickle.url(QStringLiteral("/old.png")));
        // Under way: asked for, and answered a byte at a time. (A connection
        // opened before its request was sent may stay open, idle, in the
        // network cache after a cancel: that is no download.)
        QTRY_COMPARE_WITH_TIMEOUT(trickle.answering, 1, 10000);
        QCOMPARE(trickle.open, 1);
        loader.load(server.url(QStringLiteral("/new.png")));
        QTRY_COMPARE_WITH_TIMEOUT(trickle.open, 0, 10000); // the earlier track's download is cancelled
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
        QCOMPARE(loaded.first().at(0).toUrl(), server.url(QStringLiteral("/new.png")));
        QCOMPARE(loaded.first().at(1).toByteArray(), QByteArray("cover"));
    }

    void chainSurvivesRoguePlayers()
    {
        // The whole chain against players that quit mid-read and send odd
        // types, round after round: the child never dies, and a player that
        // quits is announced at once, not at the next periodic read.
        const int rounds = qEnvironmentVariableIsSet("ORVO_ROGUE_ROUNDS") ? qEnvironmentVariableIntValue("ORVO_ROGUE_ROUNDS") : 30;
        HelperChild child(HelperChild::Framework::Mpris);
        QVERIFY(child.start());
        QVERIFY(child.waitForLines(2, 10000));
        auto lastTitle = [&] { return child.lines().last().json.value(QStringLiteral("title")).toString(); };
        for (int round = 0; round < rounds; ++round) {
            const QString title = QStringLiteral("Voyou %1").arg(round);
            RogueMprisPlayer rogue(QStringLiteral("round%1").arg(round % 3));
            QVERIFY(rogue.isRegistered());
            QVariantMap metadata = RogueMprisPlayer::track(QStringLiteral("/v/%1").arg(round), title, QStringLiteral("X"), 1000000);
            switch (round % 4) {
            case 1:
                metadata.insert(QStringLiteral("xesam:artist"), QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("b")}}));
                break;
            case 2:
                metadata.insert(QStringLiteral("mpris:length"), QStringLiteral("12"));
                rogue.setPlayerProperty(QStringLiteral("Position"), QVariant::fromValue(QList<double>{1.0}), false);
                break;
            case 3:
                metadata.insert(QStringLiteral("xesam:album"), QVariant::fromValue(QList<QVariantMap>{{{QStringLiteral("k"), QVariant::fromValue(QList<int>{1})}}}));
                break;
            default:
                break;
            }
            rogue.setPlayerProperty(QStringLiteral("Metadata"), metadata);
            rogue.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
            QTRY_COMPARE_WITH_TIMEOUT(lastTitle(), title, 10000);
            rogue.setCue(RogueMprisPlayer::Cue::LeaveOnPositionRead);
            const qint64 quit = HelperChild::monotonicNs();
            rogue.setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")); // a change: the child reads
            QTRY_VERIFY_WITH_TIMEOUT(rogue.hasLeft(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!child.lines().last().json.contains(QStringLiteral("title")), 10000);
            QVERIFY2(child.lines().last().ns - quit < 2000LL * 1000000, "a player that quits is announced at once");
            QVERIFY(child.running());
        }
        qInfo("%d rounds, %lld lines, no crash", rounds, qlonglong(child.lineCount()));
        child.closeInput();
        QVERIFY(child.waitForExit(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void wholeChain()
    {
        FakeMprisPlayer player(QStringLiteral("chain"), QStringLiteral("Chaîne"), QStringLiteral("org.example.Chain"));
        player.setPosition(5000000);
        player.setMetadata(FakeMprisPlayer::track(QStringLiteral("/c/1"), QStringLiteral("Chaîne"), {QStringLiteral("Quelqu’un")},
                                                  QStringLiteral("Disque"), 180000000));
        player.setStatus(QStringLiteral("Playing"));
        QTRY_COMPARE_WITH_TIMEOUT(nowPlayingTitle(), QStringLiteral("Chaîne"), 10000);

        HelperChild child(HelperChild::Framework::Mpris);
        QVERIFY(child.start());
        QVERIFY(child.waitForLines(2, 20000));
        QCOMPARE(child.lines().at(0).json.value(QStringLiteral("type")), QStringLiteral("ready"));
        QJsonObject line = child.lines().at(1).json; // the first state line already sees the player
        QCOMPARE(line.value(QStringLiteral("title")), QStringLiteral("Chaîne"));
        QCOMPARE(line.value(QStringLiteral("artist")), QStringLiteral("Quelqu’un"));
        QCOMPARE(line.value(QStringLiteral("duration")), 180);
        QCOMPARE(line.value(QStringLiteral("elapsed")), 5);
        QCOMPARE(line.value(QStringLiteral("playing")), true);
        QCOMPARE(line.value(QStringLiteral("bundle")), QStringLiteral("org.example.Chain"));
        QCOMPARE(line.value(QStringLiteral("appName")), QStringLiteral("Chaîne"));

        child.write("cmd 2\n");
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("PlayPause")), 10000);
        QVERIFY(child.waitForLines(3, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(child.lines().last().json.value(QStringLiteral("playing")), QJsonValue(false), 10000);

        child.write("seek 12.000\n");
        QTRY_VERIFY_WITH_TIMEOUT(player.calls().contains(QStringLiteral("SetPosition /c/1 12000000")), 10000);
        child.closeInput();
        QVERIFY(child.waitForExit(10000));
        QCOMPARE(child.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMprisFramework)
#include "tst_MprisFramework.moc"
