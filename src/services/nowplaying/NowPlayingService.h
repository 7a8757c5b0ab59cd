#pragma once

#include "services/nowplaying/MediaRemoteBridge.h"
#include "services/nowplaying/NowPlayingItem.h"
#include "services/nowplaying/ScriptingMusicProvider.h"
#include "shared/MainQueue.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <chrono>
#include <memory>
#include <optional>

class AppSettings;

// What is playing: one item (or none), its artwork and the accent colour
// drawn from it. Lives on the main thread.
class NowPlayingService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // null when nothing plays
    Q_PROPERTY(QVariant item READ itemValue NOTIFY itemChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    Q_PROPERTY(int artworkID READ artworkID NOTIFY artworkIDChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(Backend backend READ backend NOTIFY backendChanged)

public:
    enum class Backend { Idle, MediaRemote, Scripting };
    Q_ENUM(Backend)

    // On the shared settings, with a bridge to the installed helper.
    explicit NowPlayingService(QObject *parent = nullptr);
    // On `settings` (kept alive by the caller), with a bridge to the installed helper.
    explicit NowPlayingService(AppSettings &settings, QObject *parent = nullptr);
    // On `settings` (kept alive by the caller), `bridge` and `scripting`
    // (owned; a provider on the session bus when none is given).
    NowPlayingService(AppSettings &settings, std::unique_ptr<MediaRemoteBridge> bridge,
                      std::unique_ptr<ScriptingMusicProvider> scripting = {}, QObject *parent = nullptr);
    ~NowPlayingService() override;

    const std::optional<NowPlayingItem> &item() const { return m_item; }
    // Null when there is no artwork.
    const QImage &artwork() const { return m_artwork; }
    bool hasArtwork() const { return !m_artwork.isNull(); }
    int artworkID() const { return m_artworkID; }
    QColor accent() const { return m_accent; }
    Backend backend() const { return m_backend; }

    // Follows the players once started; later calls do nothing.
    virtual void start();
    // The demo track; starts nothing, posts nothing.
    virtual void applyDemo();

    // At termination: the helper is stopped (no restart follows) and the
    // scripting poll ends.
    void stop();

    // Transport commands of the island; nothing happens without an item.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void skip(double seconds);
    Q_INVOKABLE void seek(double seconds);
    // Brings the playing application forward: `Raise` on the MPRIS player
    // whose desktop entry is the item's bundle identifier.
    Q_INVOKABLE void openSourceApp();

    // One decoded line of the helper (the bridge's handler).
    void handleBridge(const MediaRemotePayload &payload);

    // The position of `item` at `now`, clamped to the track.
    static double currentPosition(const NowPlayingItem &item, const QDateTime &now);
    // The accent colour of an image; none when it cannot be rendered.
    static std::optional<QColor> accentColor(const QImage &image);
    // Decodes image bytes off the main thread; only the newest decode wins.
    void decodeArtwork(const QByteArray &data);

    MediaRemoteBridge &bridge() { return *m_bridge; }

    // One poll of the scripting backend (every 2 s, and 0.35 s after a
    // scripted next or previous track).
    void scriptingTick();

    static constexpr std::chrono::milliseconds scriptingInterval{2000};
    // The 2 s poll runs while the backend is scripting, and only then.
    void followBackendWithPoll();
    static constexpr std::chrono::milliseconds scriptedSkipPoll{350};

    void setItem(const std::optional<NowPlayingItem> &item);
    // Every assignment (also of none) moves artworkID on by one.
    void setArtwork(const QImage &artwork);
    void setAccent(const QColor &accent);
    void setBackend(Backend backend);

signals:
    void itemChanged();
    void artworkChanged();
    void artworkIDChanged();
    void accentChanged();
    void backendChanged();
    // After any published property changed.
    void changed();

private:
    QVariant itemValue() const;
    void restartBackends();
    void bridgeFailed();
    void recompute();
    void applyOptimistic(const NowPlayingItem &item);
    void scheduleArtworkClear();
    void publishArtwork(const QImage &artwork, const std::optional<QColor> &accent);
    void schedulePoll();
    void send(MediaRemoteBridge::Command command, ScriptingMusicProvider::Command scripted);
    void applySnapshot(const std::optional<ScriptingMusicProvider::Snapshot> &snapshot);
    void loadScriptArtwork(const ScriptingMusicProvider::Snapshot &snapshot);
    std::optional<ScriptingMusicProvider::App> scriptedApp() const;

    AppSettings &m_settings;
    std::unique_ptr<MediaRemoteBridge> m_bridge;
    std::optional<NowPlayingItem> m_bridgeItem;
    std::optional<QString> m_bridgeArtworkID;
    std::optional<QString> m_requestedArtworkID; // asked for with "refresh", not shown yet
    std::optional<NowPlayingItem> m_scriptItem;
    std::unique_ptr<ScriptingMusicProvider> m_scripting;
    std::optional<QString> m_scriptTrackID;
    MainQueue::Handle m_poll = 0;
    bool m_fetching = false;
    quint64 m_scriptArtworkRequest = 0;
    std::optional<QString> m_lastIdentity;
    MainQueue::Handle m_clearWork = 0;
    MainQueue::Handle m_artworkClearWork = 0;
    quint64 m_artworkGeneration = 0;

    std::optional<NowPlayingItem> m_item;
    QImage m_artwork;
    int m_artworkID = 0;
    QColor m_accent = Qt::white;
    Backend m_backend = Backend::Idle;
    bool m_started = false;
};
