#include "NowPlayingService.h"

#include "design/DemoArt.h"
#include "services/nowplaying/DesktopEntryLauncher.h"
#include "mpris/TrackText.h"

#include "shared/AppSettings.h"
#include "shared/BoundedImage.h"
#include "shared/Clock.h"
#include "shared/DecodeLane.h"
#include "shared/EventBus.h"
#include "shared/IslandEvent.h"
#include "shared/Log.h"
#include "shared/Network.h"
#include "shared/Published.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;

constexpr auto clearDelay = 2500ms;
constexpr auto artworkClearDelay = 1500ms;
// Artwork is decoded at display size: the largest view shows it at 160 px
// on a 2x screen.
constexpr int artworkDecodeSize = 320;
constexpr qint64 scriptArtworkMaximumBytes = 4 * 1024 * 1024;
// What one artwork may cost to decode.
constexpr qint64 artworkMaximumBytes = 16 * 1024 * 1024;
constexpr qint64 artworkMaximumPixels = 10'000'000;
constexpr auto scriptArtworkTimeout = 5000ms;

} // namespace

NowPlayingService::NowPlayingService(QObject *parent)
    : NowPlayingService(AppSettings::shared(), parent)
{
}

NowPlayingService::NowPlayingService(AppSettings &settings, QObject *parent)
    : NowPlayingService(settings, std::make_unique<MediaRemoteBridge>(), nullptr, parent)
{
}

NowPlayingService::NowPlayingService(AppSettings &settings, std::unique_ptr<MediaRemoteBridge> bridge,
                                     std::unique_ptr<ScriptingMusicProvider> scripting, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_bridge(std::move(bridge))
    , m_scripting(scripting ? std::move(scripting) : std::make_unique<ScriptingMusicProvider>())
{
}

NowPlayingService::~NowPlayingService()
{
    MainQueue::shared().cancel(m_clearWork);
    MainQueue::shared().cancel(m_artworkClearWork);
    MainQueue::shared().cancel(m_poll);
}

void NowPlayingService::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_settings, &AppSettings::musicSourceChanged, this, [this] {
        QPointer<NowPlayingService> self(this);
        MainQueue::shared().post([self] {
            if (self)
                self->restartBackends();
        });
    });
    restartBackends();
}

void NowPlayingService::followBackendWithPoll()
{
    // The poll only ever asks the players on the scripting backend; on the
    // helper it would wake the program every 2 s for nothing.
    if (m_backend != Backend::Scripting) {
        MainQueue::shared().cancel(std::exchange(m_poll, 0));
        return;
    }
    if (!m_poll)
        schedulePoll();
}

void NowPlayingService::schedulePoll()
{
    QPointer<NowPlayingService> self(this);
    m_poll = MainQueue::shared().schedule(scriptingInterval, [self] {
        if (!self)
            return;
        self->m_poll = 0;
        self->scriptingTick();
        self->schedulePoll();
    });
}

void NowPlayingService::scriptingTick()
{
    if (m_backend != Backend::Scripting) {
        applySnapshot(std::nullopt);
        return;
    }
    if (m_fetching)
        return; // the answer in flight serves this tick too
    m_fetching = true;
    QPointer<NowPlayingService> self(this);
    m_scripting->fetch([self](std::optional<ScriptingMusicProvider::Snapshot> snapshot) {
        if (!self)
            return;
        self->m_fetching = false;
        self->applySnapshot(self->m_backend == Backend::Scripting ? snapshot : std::nullopt);
    });
}

void NowPlayingService::applySnapshot(const std::optional<ScriptingMusicProvider::Snapshot> &snapshot)
{
    if (!snapshot) {
        if (m_scriptItem) {
            m_scriptItem.reset();
            recompute();
        }
        return;
    }
    const bool spotify = snapshot->app == ScriptingMusicProvider::App::Spotify;
    NowPlayingItem item;
    item.title = TrackText::clean(snapshot->title);
    item.artist = TrackText::clean(snapshot->artist);
    item.album = TrackText::clean(snapshot->album);
    item.duration = snapshot->duration;
    item.elapsed = snapshot->position;
    item.timestamp = Clock::shared().now();
    item.rate = 1;
    item.isPlaying = snapshot->isPlaying;
    item.bundleID = ScriptingMusicProvider::bundleID(snapshot->app);
    item.appName = spotify ? QStringLiteral("Spotify") : QStringLiteral("Musique");
    item.source = spotify ? NowPlayingItem::Source::ScriptingSpotify : NowPlayingItem::Source::ScriptingMusic;
    m_scriptItem = item;
    if (m_scriptTrackID != snapshot->trackID) {
        m_scriptTrackID = snapshot->trackID;
        loadScriptArtwork(*snapshot);
    }
    recompute();
}

std::optional<ScriptingMusicProvider::App> NowPlayingService::scriptedApp() const
{
    if (!m_item)
        return std::nullopt;
    if (m_item->source == NowPlayingItem::Source::ScriptingSpotify)
        return ScriptingMusicProvider::App::Spotify;
    if (m_item->source == NowPlayingItem::Source::ScriptingMusic)
        return ScriptingMusicProvider::App::Music;
    return std::nullopt;
}

void NowPlayingService::loadScriptArtwork(const ScriptingMusicProvider::Snapshot &snapshot)
{
    const quint64 request = ++m_scriptArtworkRequest;
    QPointer<NowPlayingService> self(this);
    // A failed or empty load clears the cover: the previous track's artwork
    // is never kept for the new track.
    auto done = [self, request](const QByteArray &bytes) {
        if (!self || request != self->m_scriptArtworkRequest)
            return; // a newer track asked meanwhile
        if (bytes.isEmpty())
            self->setArtwork(QImage());
        else
            self->decodeArtwork(bytes);
    };
    const QUrl url(snapshot.artworkURL.value_or(QString()));
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        DecodeLane::artwork().run([path, done] {
            // Only a regular file of at most 4 MiB, opened without blocking;
            // a pipe or device is never opened.
            const QByteArray bytes = BoundedImage::readRegularFile(path, scriptArtworkMaximumBytes);
            MainQueue::shared().post([done, bytes] { done(bytes); });
        });
        return;
    }
    const QString scheme = url.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
        // At most 4 MiB within 5 s in all; redirects only where they keep
        // the transfer as safe (never from https to http).
        QNetworkRequest request(url);
        request.setTransferTimeout(int(scriptArtworkTimeout.count()));
        request.setAttribute(Network::deadline, qint64(scriptArtworkTimeout.count()));
        request.setAttribute(Network::maximumBody, scriptArtworkMaximumBytes);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        Network::send(request, [done](QNetworkReply &reply) {
            const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool ok = reply.error() == QNetworkReply::NoError && status >= 200 && status < 300;
            done(ok ? reply.read(scriptArtworkMaximumBytes) : QByteArray());
        });
        return;
    }
    done({}); // no address, or one of another kind: no artwork
}

void NowPlayingService::restartBackends()
{
    m_bridge->stop();
    m_bridgeItem.reset();
    m_bridgeArtworkID.reset();
    m_requestedArtworkID.reset();
    if (m_settings.musicSource() == MusicSource::Automatic) {
        QPointer<NowPlayingService> self(this);
        const bool running = m_bridge->start(
            [self](const MediaRemotePayload &payload) {
                if (self)
                    self->handleBridge(payload);
            },
            [self] {
                if (self)
                    self->bridgeFailed();
            });
        setBackend(running ? Backend::MediaRemote : Backend::Scripting);
    } else {
        setBackend(Backend::Scripting);
    }
    followBackendWithPoll();
    recompute();
    scriptingTick();
}

void NowPlayingService::bridgeFailed()
{
    qCWarning(lcServices).noquote() << QStringLiteral("passerelle MediaRemote indisponible, repli sur AppleScript.");
    setBackend(Backend::Scripting);
    followBackendWithPoll();
    m_bridgeItem.reset();
    recompute();
    scriptingTick();
}

void NowPlayingService::handleBridge(const MediaRemotePayload &payload)
{
    if (payload.type != u"state")
        return;
    // A title of nothing but line breaks and control characters is no title.
    const QString title = TrackText::clean(payload.title.value_or(QString()));
    if (title.isEmpty()) {
        m_bridgeItem.reset();
    } else {
        NowPlayingItem item;
        item.title = title;
        item.artist = TrackText::clean(payload.artist.value_or(QString()));
        item.album = TrackText::clean(payload.album.value_or(QString()));
        item.duration = payload.duration.value_or(0);
        item.elapsed = payload.elapsed.value_or(0);
        item.timestamp = payload.timestamp && std::isfinite(*payload.timestamp)
            ? QDateTime::fromMSecsSinceEpoch(qint64(std::llround(std::clamp(*payload.timestamp, -1e12, 1e12) * 1000)), Qt::UTC)
            : Clock::shared().now();
        item.rate = payload.rate && *payload.rate > 0 ? *payload.rate : 1;
        item.isPlaying = payload.playing.value_or(payload.rate.value_or(1) > 0);
        item.bundleID = payload.parentBundle ? *payload.parentBundle : payload.bundle.value_or(QString());
        item.appName = payload.appName.value_or(QString());
        item.source = NowPlayingItem::Source::MediaRemote;
        m_bridgeItem = item;
    }

    if (payload.artworkId) {
        MainQueue::shared().cancel(std::exchange(m_artworkClearWork, 0));
        const QString &id = *payload.artworkId;
        const QByteArray data = payload.artwork ? QByteArray::fromBase64(payload.artwork->toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                                                : QByteArray();
        const bool known = m_bridgeArtworkID == id;
        // An identifier asked for with "refresh" is shown once its data comes,
        // although it is already the known one.
        const bool awaited = m_requestedArtworkID == id;
        if ((!known || awaited) && !data.isEmpty()) {
            m_bridgeArtworkID = id;
            m_requestedArtworkID.reset();
            decodeArtwork(data);
        } else if (!known) {
            m_bridgeArtworkID = id;
            m_requestedArtworkID = id;
            m_bridge->write(QStringLiteral("refresh"));
        }
    } else if (m_bridgeArtworkID) {
        scheduleArtworkClear();
    }
    recompute();
}

void NowPlayingService::recompute()
{
    const std::optional<NowPlayingItem> candidate = m_bridgeItem ? m_bridgeItem : m_scriptItem;
    if (!candidate) {
        if (!m_item || m_clearWork)
            return;
        QPointer<NowPlayingService> self(this);
        m_clearWork = MainQueue::shared().schedule(clearDelay, [self] {
            if (!self)
                return;
            self->m_clearWork = 0;
            if (!self->m_bridgeItem && !self->m_scriptItem)
                self->setItem(std::nullopt);
        });
        return;
    }
    MainQueue::shared().cancel(std::exchange(m_clearWork, 0));
    const bool wasPlaying = m_item && m_item->isPlaying;
    const QString identity = candidate->title + QChar(0x1F) + candidate->artist;
    setItem(candidate);
    if (m_lastIdentity && *m_lastIdentity != identity)
        EventBus::shared().post(IslandEvent::TrackChanged{candidate->title, candidate->artist});
    m_lastIdentity = identity;
    if (candidate->isPlaying && !wasPlaying)
        EventBus::shared().post(IslandEvent::MusicStarted{});
}

void NowPlayingService::applyOptimistic(const NowPlayingItem &item)
{
    if (item.source == NowPlayingItem::Source::MediaRemote)
        m_bridgeItem = item;
    else if (item.source != NowPlayingItem::Source::Demo)
        m_scriptItem = item;
    setItem(item);
}

double NowPlayingService::currentPosition(const NowPlayingItem &item, const QDateTime &now)
{
    double position = item.elapsed;
    if (item.isPlaying && item.timestamp.isValid())
        position += double(item.timestamp.msecsTo(now)) / 1000.0 * (item.rate > 0 ? item.rate : 1);
    position = std::max(position, 0.0);
    if (item.duration > 0)
        position = std::min(position, item.duration);
    return position;
}

void NowPlayingService::togglePlayPause()
{
    if (!m_item)
        return;
    if (m_item->source == NowPlayingItem::Source::MediaRemote)
        m_bridge->write(MediaRemoteBridge::commandLine(MediaRemoteBridge::Command::TogglePlayPause));
    else if (const auto app = scriptedApp())
        m_scripting->send(ScriptingMusicProvider::Command::PlayPause, *app);
    NowPlayingItem item = *m_item;
    const QDateTime now = Clock::shared().now();
    item.elapsed = currentPosition(item, now);
    item.isPlaying = !item.isPlaying;
    item.timestamp = now;
    applyOptimistic(item);
}

void NowPlayingService::next()
{
    send(MediaRemoteBridge::Command::NextTrack, ScriptingMusicProvider::Command::NextTrack);
}

void NowPlayingService::previous()
{
    send(MediaRemoteBridge::Command::PreviousTrack, ScriptingMusicProvider::Command::PreviousTrack);
}

void NowPlayingService::send(MediaRemoteBridge::Command command, ScriptingMusicProvider::Command scripted)
{
    if (!m_item)
        return;
    if (m_item->source == NowPlayingItem::Source::MediaRemote) {
        m_bridge->write(MediaRemoteBridge::commandLine(command));
    } else if (const auto app = scriptedApp()) {
        m_scripting->send(scripted, *app);
        QPointer<NowPlayingService> self(this);
        MainQueue::shared().schedule(scriptedSkipPoll, [self] {
            if (self)
                self->scriptingTick();
        });
    }
}

void NowPlayingService::skip(double seconds)
{
    if (!m_item)
        return;
    seek(currentPosition(*m_item, Clock::shared().now()) + seconds);
}

void NowPlayingService::seek(double seconds)
{
    if (!m_item)
        return;
    double target = seconds >= 0 ? seconds : 0; // also NaN
    if (m_item->duration > 0 && m_item->duration < target)
        target = m_item->duration;
    if (m_item->source == NowPlayingItem::Source::MediaRemote)
        m_bridge->write(MediaRemoteBridge::seekLine(target));
    else if (const auto app = scriptedApp())
        m_scripting->send(ScriptingMusicProvider::Command::Seek, *app, target);
    NowPlayingItem item = *m_item;
    item.elapsed = target;
    item.timestamp = Clock::shared().now();
    applyOptimistic(item);
}

void NowPlayingService::openSourceApp()
{
    if (!m_item || m_item->bundleID.isEmpty())
        return;
    if (const auto app = scriptedApp()) {
        // One of the two players known by name: raise it, it runs.
        QDBusMessage raise = QDBusMessage::createMethodCall(ScriptingMusicProvider::busName(*app), QStringLiteral("/org/mpris/MediaPlayer2"),
                                                            QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
        raise.setAutoStartService(false);
        QDBusConnection::sessionBus().asyncCall(raise, ScriptingMusicProvider::callTimeoutMs);
        return;
    }
    const QString wanted = m_item->bundleID;
    // Without a running player of that entry: its desktop entry.
    auto openEntry = [wanted] {
        DesktopEntryLauncher::launch(DesktopEntryLauncher::find({wanted + QStringLiteral(".desktop")}));
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto path = QStringLiteral("/org/mpris/MediaPlayer2");
    QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto *names = new QDBusPendingCallWatcher(bus.asyncCall(list, 1000), this);
    connect(names, &QDBusPendingCallWatcher::finished, this, [this, names, bus, path, wanted, openEntry] {
        names->deleteLater();
        const QDBusPendingReply<QStringList> reply = *names;
        QStringList players;
        for (const QString &name : reply.isValid() ? reply.value() : QStringList()) {
            if (name.startsWith(u"org.mpris.MediaPlayer2."))
                players.append(name);
        }
        if (players.isEmpty()) {
            openEntry();
            return;
        }
        struct Search
        {
            int left;
            bool raised = false;
        };
        auto search = std::make_shared<Search>(Search{int(players.size())});
        for (const QString &name : std::as_const(players)) {
            QDBusMessage get = QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
            get << QStringLiteral("org.mpris.MediaPlayer2") << QStringLiteral("DesktopEntry");
            auto *entry = new QDBusPendingCallWatcher(bus.asyncCall(get, 1000), this);
            connect(entry, &QDBusPendingCallWatcher::finished, this, [entry, bus, name, path, wanted, search, openEntry] {
                entry->deleteLater();
                --search->left;
                const QDBusPendingReply<QDBusVariant> answer = *entry;
                const QVariant value = answer.isValid() ? answer.value().variant() : QVariant();
                if (!search->raised && value.metaType() == QMetaType::fromType<QString>() && value.toString() == wanted) {
                    search->raised = true;
                    bus.asyncCall(QDBusMessage::createMethodCall(name, path, QStringLiteral("org.mpris.MediaPlayer2"),
                                                                 QStringLiteral("Raise")),
                                  1000);
                }
                if (search->left == 0 && !search->raised)
                    openEntry();
            });
        }
    });
}

void NowPlayingService::scheduleArtworkClear()
{
    if (m_artworkClearWork)
        return;
    QPointer<NowPlayingService> self(this);
    m_artworkClearWork = MainQueue::shared().schedule(artworkClearDelay, [self] {
        if (!self)
            return;
        self->m_artworkClearWork = 0;
        self->m_bridgeArtworkID.reset();
        self->m_requestedArtworkID.reset();
        self->setArtwork(QImage());
    });
}

void NowPlayingService::decodeArtwork(const QByteArray &data)
{
    const quint64 generation = ++m_artworkGeneration;
    QPointer<NowPlayingService> self(this);
    // One decode at a time on the program's own lane, the newest winning: a
    // player that changes its artwork every second cannot stack decodes up.
    // The header's size is checked against a pixel budget first, so a small
    // file that unpacks to a huge picture is refused at once.
    DecodeLane::artwork().runLatest([self, generation, data](const DecodeLane::Superseded &superseded) {
        BoundedImage::Budget budget;
        budget.maxBytes = artworkMaximumBytes;
        budget.maxPixels = artworkMaximumPixels;
        budget.box = QSize(artworkDecodeSize, artworkDecodeSize);
        const BoundedImage::Result decoded = BoundedImage::fromData(data, budget);
        if (!decoded.ok())
            qCInfo(lcServices) << "artwork not shown:" << int(decoded.outcome);
        if (superseded())
            return;
        const QImage image = decoded.image;
        const std::optional<QColor> accent = image.isNull() ? std::nullopt : accentColor(image);
        MainQueue::shared().post([self, generation, image, accent] {
            if (!self || self->m_artworkGeneration != generation)
                return; // a newer artwork was asked for meanwhile
            self->publishArtwork(image, accent);
        });
    });
}

void NowPlayingService::publishArtwork(const QImage &artwork, const std::optional<QColor> &accent)
{
    m_artwork = artwork;
    ++m_artworkID;
    emit artworkChanged();
    emit artworkIDChanged();
    emit changed();
    setAccent(accent.value_or(QColor(Qt::white)));
}

std::optional<QColor> NowPlayingService::accentColor(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage sample(14, 14, QImage::Format_RGBA8888_Premultiplied);
    sample.fill(Qt::transparent);
    {
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, 14, 14), image);
    }
    bool found = false;
    float bestScore = -1, bestHue = 0, bestSaturation = 0;
    for (int y = 0; y < 14; ++y) {
        const uchar *row = sample.constScanLine(y);
        for (int x = 0; x < 14; ++x) {
            const uchar *p = row + x * 4;
            const QColor colour = QColor::fromRgbF(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
            float hue, saturation, brightness;
            colour.getHsvF(&hue, &saturation, &brightness);
            if (!(brightness > 0.28f && saturation > 0.22f))
                continue;
            const float score = 0.7f * saturation + 0.3f * brightness;
            if (score > bestScore) {
                found = true;
                bestScore = score;
                bestHue = std::max(hue, 0.0f); // greys have no hue
                bestSaturation = saturation;
            }
        }
    }
    if (!found)
        return QColor::fromRgbF(0.92f, 0.92f, 0.92f);
    return QColor::fromHsvF(bestHue, std::clamp(bestSaturation, 0.4f, 0.85f), 0.95f);
}

void NowPlayingService::applyDemo()
{
    const QImage art = DemoArt::artwork(320);
    ++m_artworkGeneration;
    publishArtwork(art, accentColor(art).value_or(QColor(255, 159, 10)));
    NowPlayingItem item;
    item.title = QStringLiteral("Lumière d'été");
    item.artist = QStringLiteral("Les Marées");
    item.album = QStringLiteral("Horizons");
    item.duration = 263;
    item.elapsed = 111;
    item.timestamp = Clock::shared().now();
    item.rate = 1;
    item.isPlaying = true;
    item.bundleID = QStringLiteral("com.apple.Music");
    item.appName = QStringLiteral("Musique");
    item.source = NowPlayingItem::Source::Demo;
    setItem(item);
}

void NowPlayingService::setItem(const std::optional<NowPlayingItem> &item)
{
    if (!Published::update(m_item, item))
        return;
    emit itemChanged();
    emit changed();
}

void NowPlayingService::setArtwork(const QImage &artwork)
{
    ++m_artworkGeneration; // a decode in flight is dropped
    if (artwork.isNull() && m_artwork.isNull())
        return;
    publishArtwork(artwork, artwork.isNull() ? std::nullopt : accentColor(artwork));
}

void NowPlayingService::setAccent(const QColor &accent)
{
    if (!Published::update(m_accent, accent))
        return;
    emit accentChanged();
    emit changed();
}

void NowPlayingService::setBackend(Backend backend)
{
    if (!Published::update(m_backend, backend))
        return;
    emit backendChanged();
    emit changed();
}

QVariant NowPlayingService::itemValue() const
{
    return Published::toVariant(m_item);
}

void NowPlayingService::stop()
{
    m_bridge->stop();
    MainQueue::shared().cancel(std::exchange(m_poll, 0));
}
