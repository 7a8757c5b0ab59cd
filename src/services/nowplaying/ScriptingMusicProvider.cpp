#include "ScriptingMusicProvider.h"

#include "mpris/MprisMetadata.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <array>
#include <memory>

namespace {

const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

std::optional<ScriptingMusicProvider::Snapshot> snapshotOf(ScriptingMusicProvider::App app, const QVariantMap &rawProperties)
{
    QVariantMap properties;
    for (auto it = rawProperties.cbegin(); it != rawProperties.cend(); ++it)
        properties.insert(it.key(), MprisMetadata::plain(it.value()));
    const QString status = MprisMetadata::text(properties.value(QStringLiteral("PlaybackStatus"))).value_or(QString());
    if (status.isEmpty() || status == u"Stopped")
        return std::nullopt; // a stopped player answers nothing
    const QVariant metadata = properties.value(QStringLiteral("Metadata"));
    if (metadata.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const MprisMetadata::Track track = MprisMetadata::track(metadata.toMap());
    ScriptingMusicProvider::Snapshot snapshot;
    snapshot.app = app;
    snapshot.title = track.title;
    snapshot.artist = track.artist;
    snapshot.album = track.album;
    snapshot.duration = track.lengthMicro ? double(*track.lengthMicro) / 1e6 : 0;
    const std::optional<qint64> position = MprisMetadata::microseconds(properties.value(QStringLiteral("Position")));
    snapshot.position = position && *position > 0 ? double(*position) / 1e6 : 0;
    snapshot.isPlaying = status.toLower().contains(u"play");
    snapshot.trackID = track.trackId;
    if (!track.artUrl.isEmpty())
        snapshot.artworkURL = track.artUrl;
    return snapshot;
}

} // namespace

ScriptingMusicProvider::ScriptingMusicProvider(QObject *parent)
    : ScriptingMusicProvider(QDBusConnection::sessionBus(), parent)
{
}

ScriptingMusicProvider::ScriptingMusicProvider(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

QString ScriptingMusicProvider::busName(App app)
{
    return app == App::Spotify ? QStringLiteral("org.mpris.MediaPlayer2.spotify")
                               : QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");
}

QString ScriptingMusicProvider::bundleID(App app)
{
    return app == App::Spotify ? QStringLiteral("com.spotify.client") : QStringLiteral("com.apple.Music");
}

void ScriptingMusicProvider::fetch(std::function<void(std::optional<Snapshot>)> done)
{
    // Both players are asked at once; the answer waits for both.
    struct Round
    {
        std::array<std::optional<Snapshot>, 2> answers;
        int left = 2;
        std::function<void(std::optional<Snapshot>)> done;
    };
    auto round = std::make_shared<Round>();
    round->done = std::move(done);
    auto finish = [round] {
        if (--round->left > 0)
            return;
        std::optional<Snapshot> paused;
        for (const auto &answer : round->answers) { // Spotify first
            if (answer && answer->isPlaying) {
                round->done(answer);
                return;
            }
            if (answer && !paused)
                paused = answer;
        }
        round->done(paused);
    };
    for (App app : {App::Spotify, App::Music}) {
        const int index = app == App::Spotify ? 0 : 1;
        // Running = the name has an owner; a player is never started by a call.
        QDBusMessage owner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        owner << busName(app);
        auto *ownerCall = new QDBusPendingCallWatcher(m_bus.asyncCall(owner, callTimeoutMs), this);
        connect(ownerCall, &QDBusPendingCallWatcher::finished, this, [this, ownerCall, app, index, round, finish] {
            ownerCall->deleteLater();
            const QDBusPendingReply<bool> running = *ownerCall;
            if (!running.isValid() || !running.value()) {
                finish();
                return;
            }
            QDBusMessage getAll = QDBusMessage::createMethodCall(busName(app), mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                                 QStringLiteral("GetAll"));
            getAll << playerInterface;
            // Sent to the name's current owner only: no activation.
            getAll.setAutoStartService(false);
            auto *propertiesCall = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll, callTimeoutMs), this);
            connect(propertiesCall, &QDBusPendingCallWatcher::finished, this, [this, propertiesCall, app, index, round, finish] {
                propertiesCall->deleteLater();
                const QDBusPendingReply<QVariantMap> reply = *propertiesCall;
                if (reply.isValid()) {
                    round->answers[index] = snapshotOf(app, reply.value());
                    if (round->answers[index])
                        m_trackID[index] = round->answers[index]->trackID;
                }
                finish();
            });
        });
    }
}

void ScriptingMusicProvider::send(Command command, App app, double seconds)
{
    QString method;
    switch (command) {
    case Command::PlayPause:
        method = QStringLiteral("PlayPause");
        break;
    case Command::NextTrack:
        method = QStringLiteral("Next");
        break;
    case Command::PreviousTrack:
        method = QStringLiteral("Previous");
        break;
    case Command::Seek:
        method = QStringLiteral("SetPosition");
        break;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(busName(app), mprisPath, playerInterface, method);
    call.setAutoStartService(false);
    if (command == Command::Seek) {
        const QString track = m_trackID[app == App::Spotify ? 0 : 1];
        if (track.isEmpty() || !track.startsWith(u'/'))
            return; // SetPosition needs the track's object path
        call << QVariant::fromValue(QDBusObjectPath(track)) << qlonglong(MprisMetadata::secondsToMicroseconds(seconds).value_or(0));
    }
    m_bus.asyncCall(call, callTimeoutMs);
}
