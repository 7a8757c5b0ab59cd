// The now-playing framework on MPRIS: the nine entry points over the players
// that MprisNowPlaying follows. Every entry point runs on the thread of the
// application's event loop; callbacks go through the caller's queue.

#include "MprisMetadata.h"
#include "MprisNowPlaying.h"
#include "framework/NowPlayingFramework.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#define NP_EXPORT extern "C" __attribute__((visibility("default")))

struct NPClient
{
    std::string bundle;
    std::string name;
};

namespace {

// Runs `work` on the caller's queue.
void deliver(NPQueue *queue, std::function<void()> work)
{
    auto *owned = new std::function<void()>(std::move(work));
    queue->async(queue, [](void *context) {
        std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()> *>(context));
        (*job)();
    }, owned);
}

// The info of one player, owning every byte its entries point to.
struct OwnedInfo
{
    std::vector<std::string> strings;
    QByteArray artwork;
    std::vector<NPInfoEntry> entries;

    void addString(const char *key, const QString &text)
    {
        if (text.isEmpty())
            return;
        strings.push_back(text.toStdString());
        NPInfoEntry entry{key, {}};
        entry.value.kind = NP_VALUE_STRING;
        entries.push_back(entry);
    }
    void addReal(const char *key, NPValueKind kind, double value)
    {
        NPInfoEntry entry{key, {}};
        entry.value.kind = kind;
        entry.value.real = value;
        entries.push_back(entry);
    }
    // Points the string entries at their text; called once all are added.
    NPInfo finish()
    {
        size_t next = 0;
        for (NPInfoEntry &entry : entries) {
            if (entry.value.kind == NP_VALUE_STRING) {
                entry.value.bytes = strings[next].data();
                entry.value.size = strings[next].size();
                ++next;
            }
        }
        if (!artwork.isEmpty()) {
            NPInfoEntry entry{NP_INFO_ARTWORK_DATA, {}};
            entry.value.kind = NP_VALUE_DATA;
            entry.value.bytes = artwork.constData();
            entry.value.size = size_t(artwork.size());
            entries.push_back(entry);
        }
        return NPInfo{entries.data(), entries.size()};
    }
};

// What one fetch chain saw of its player when its info was answered: the
// playing flag and the client asked for next with the same context come from
// that same player, so one state line never mixes two players, even when the
// player leaves or another one takes over between the calls.
struct Snapshot
{
    bool playing = false;
    std::shared_ptr<NPClient> client; // null: no player
    bool playingTaken = false;
};

std::unordered_map<void *, Snapshot> &snapshots()
{
    static std::unordered_map<void *, Snapshot> map;
    return map;
}

// Chains that never ask for their client leave their entry; keep it small.
constexpr size_t maximumSnapshots = 64;

Snapshot snapshotOf(const MprisPlayer *player)
{
    Snapshot snapshot;
    if (player) {
        snapshot.playing = player->isPlaying();
        snapshot.client = std::make_shared<NPClient>(NPClient{player->desktopEntry().toStdString(), player->identity().toStdString()});
    }
    return snapshot;
}

// Answers one info request, exactly once, from the player as it is now.
void deliverInfo(NPQueue *queue, NPInfoCallback callback, void *context, const MprisPlayer *player,
                 std::optional<qint64> positionMicro)
{
    Snapshot snapshot = snapshotOf(player);
    if (!player) {
        deliver(queue, [callback, context, snapshot] {
            if (snapshots().size() >= maximumSnapshots)
                snapshots().clear();
            snapshots()[context] = snapshot;
            callback(context, nullptr);
        });
        return;
    }
    auto info = std::make_shared<OwnedInfo>();
    info->addString(NP_INFO_TITLE, player->title());
    info->addString(NP_INFO_ARTIST, player->artist());
    info->addString(NP_INFO_ALBUM, player->album());
    if (player->lengthSeconds() >= 0)
        info->addReal(NP_INFO_DURATION, NP_VALUE_REAL, player->lengthSeconds());
    if (positionMicro) {
        info->addReal(NP_INFO_ELAPSED_TIME, NP_VALUE_REAL, double(*positionMicro) / 1e6);
        info->addReal(NP_INFO_TIMESTAMP, NP_VALUE_DATE, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    }
    info->addReal(NP_INFO_PLAYBACK_RATE, NP_VALUE_REAL, player->isPlaying() ? player->rate() : 0.0);
    info->artwork = player->artwork();
    deliver(queue, [callback, context, info, snapshot] {
        if (snapshots().size() >= maximumSnapshots)
            snapshots().clear();
        snapshots()[context] = snapshot;
        const NPInfo view = info->finish();
        callback(context, &view);
    });
}

void getInfo(NPQueue *queue, NPInfoCallback callback, void *context)
{
    MprisNowPlaying *nowPlaying = MprisNowPlaying::shared();
    MprisPlayer *player = nowPlaying->nowPlaying();
    if (!player) {
        deliverInfo(queue, callback, context, nullptr, std::nullopt);
        return;
    }
    // The position is not announced by players: ask for it now, and stamp it
    // with the moment of the answer. The watcher belongs to the process-wide
    // follower, not to the player: it finishes exactly once (with an error or
    // its time-out at worst) even when the player leaves meanwhile, and only
    // its end answers the request.
    QDBusMessage get = QDBusMessage::createMethodCall(player->service(), Mpris::path, Mpris::propertiesInterface,
                                                      QStringLiteral("Get"));
    get << QString(Mpris::playerInterface) << QStringLiteral("Position");
    auto *watcher = new QDBusPendingCallWatcher(nowPlaying->bus().asyncCall(get, 2000), nowPlaying);
    QPointer<MprisPlayer> guard(player);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, nowPlaying, [=] {
        watcher->deleteLater();
        if (!guard || guard != MprisNowPlaying::shared()->nowPlaying()) {
            // The player left or another took over meanwhile: answer for the
            // one chosen now, without a position of its own.
            deliverInfo(queue, callback, context, MprisNowPlaying::shared()->nowPlaying(), std::nullopt);
            return;
        }
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        std::optional<qint64> position;
        if (reply.isValid())
            position = MprisMetadata::microseconds(MprisMetadata::plain(reply.value().variant()));
        if (position && *position < 0)
            position = 0;
        deliverInfo(queue, callback, context, guard.data(), guard->positionFrom(position));
    });
}

// The snapshot of the chain with this context (each part of it answered
// once), else the player chosen now.
bool playingFor(void *context)
{
    const auto it = snapshots().find(context);
    if (it == snapshots().end() || it->second.playingTaken) {
        const MprisPlayer *player = MprisNowPlaying::shared()->nowPlaying();
        return player && player->isPlaying();
    }
    it->second.playingTaken = true;
    return it->second.playing;
}

std::shared_ptr<NPClient> clientFor(void *context)
{
    const auto it = snapshots().find(context);
    if (it == snapshots().end())
        return snapshotOf(MprisNowPlaying::shared()->nowPlaying()).client;
    std::shared_ptr<NPClient> client = it->second.client;
    snapshots().erase(it);
    return client;
}

} // namespace

NP_EXPORT void MRMediaRemoteGetNowPlayingInfo(NPQueue *queue, NPInfoCallback callback, void *context)
{
    MprisNowPlaying::shared()->whenReady([=] { getInfo(queue, callback, context); });
}

NP_EXPORT void MRMediaRemoteRegisterForNowPlayingNotifications(NPQueue *)
{
    MprisNowPlaying::shared()->enableNotifications();
}

NP_EXPORT void MRMediaRemoteGetNowPlayingApplicationIsPlaying(NPQueue *queue, NPIsPlayingCallback callback, void *context)
{
    MprisNowPlaying::shared()->whenReady([=] {
        const unsigned char playing = playingFor(context) ? 1 : 0;
        deliver(queue, [callback, context, playing] { callback(context, playing); });
    });
}

NP_EXPORT void MRMediaRemoteGetNowPlayingClient(NPQueue *queue, NPClientCallback callback, void *context)
{
    MprisNowPlaying::shared()->whenReady([=] {
        std::shared_ptr<NPClient> client = clientFor(context);
        deliver(queue, [callback, context, client] { callback(context, client.get()); });
    });
}

NP_EXPORT int MRMediaRemoteSendCommand(int32_t command, const void *)
{
    MprisPlayer *player = MprisNowPlaying::shared()->nowPlaying();
    if (!player)
        return 0;
    switch (command) {
    case NP_COMMAND_PLAY:
        player->callMethod(QStringLiteral("Play"));
        return 1;
    case NP_COMMAND_PAUSE:
        player->callMethod(QStringLiteral("Pause"));
        return 1;
    case NP_COMMAND_TOGGLE_PLAY_PAUSE:
        player->callMethod(QStringLiteral("PlayPause"));
        return 1;
    case NP_COMMAND_NEXT_TRACK:
        player->callMethod(QStringLiteral("Next"));
        return 1;
    case NP_COMMAND_PREVIOUS_TRACK:
        player->callMethod(QStringLiteral("Previous"));
        return 1;
    default:
        return 0;
    }
}

NP_EXPORT void MRMediaRemoteSetElapsedTime(double seconds)
{
    if (MprisPlayer *player = MprisNowPlaying::shared()->nowPlaying())
        player->setPosition(seconds);
}

NP_EXPORT const char *MRNowPlayingClientGetBundleIdentifier(NPClient *client)
{
    return client && !client->bundle.empty() ? client->bundle.c_str() : nullptr;
}

NP_EXPORT const char *MRNowPlayingClientGetParentAppBundleIdentifier(NPClient *)
{
    return nullptr; // MPRIS players report no owning application
}

NP_EXPORT const char *MRNowPlayingClientGetDisplayName(NPClient *client)
{
    return client && !client->name.empty() ? client->name.c_str() : nullptr;
}
