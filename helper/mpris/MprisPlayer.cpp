#include "MprisPlayer.h"

#include "ArtworkLoader.h"
#include "MprisMetadata.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Mpris {
quint64 nextChangeStamp()
{
    static quint64 stamp = 0;
    return ++stamp;
}
} // namespace Mpris

namespace {

using MprisMetadata::plain;

QVariantMap plainMap(const QVariant &value)
{
    const QVariant map = plain(value);
    return map.metaType() == QMetaType::fromType<QVariantMap>() ? map.toMap() : QVariantMap();
}

QString plainText(const QVariant &value)
{
    return MprisMetadata::text(plain(value)).value_or(QString());
}

} // namespace

MprisPlayer::MprisPlayer(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
    , m_lastChange(Mpris::nextChangeStamp())
    , m_loader(new ArtworkLoader(this))
{
    // With their exact signatures: QtDBus hands a signal of another signature
    // to the slot anyway and crashes demarshalling it.
    m_bus.connect(m_service, Mpris::path, Mpris::propertiesInterface, QStringLiteral("PropertiesChanged"),
                  QStringLiteral("sa{sv}as"), this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(m_service, Mpris::path, Mpris::playerInterface, QStringLiteral("Seeked"), QStringLiteral("x"), this,
                  SLOT(onSeeked(qlonglong)));
    connect(m_loader, &ArtworkLoader::loaded, this, [this](const QUrl &url, const QByteArray &bytes) {
        if (url != m_artUrl || bytes == m_artwork)
            return;
        m_artwork = bytes;
        m_lastChange = Mpris::nextChangeStamp();
        emit changed(InfoChanged);
    });
    m_pendingFetches = 2;
    fetchAll(Mpris::rootInterface);
    fetchAll(Mpris::playerInterface);
}

void MprisPlayer::fetchAll(const QString &interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, Mpris::path, Mpris::propertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << interface;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 1000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, interface] {
        watcher->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        if (reply.isValid())
            apply(interface, reply.value());
        if (m_pendingFetches > 0 && --m_pendingFetches == 0)
            emit initialised();
    });
}

void MprisPlayer::onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    apply(interface, changed);
    if (interface == Mpris::playerInterface && !invalidated.isEmpty())
        fetchAll(interface);
}

void MprisPlayer::onSeeked(qlonglong position)
{
    m_seekedMicro = std::max<qlonglong>(0, position);
    m_seekClock.start();
    m_playedSinceSeekMs = 0;
    m_lastChange = Mpris::nextChangeStamp();
    emit changed(InfoChanged);
}

void MprisPlayer::apply(const QString &interface, const QVariantMap &properties)
{
    Changes changes;
    if (interface == Mpris::rootInterface) {
        if (properties.contains(QStringLiteral("Identity"))) {
            const QString identity = plainText(properties.value(QStringLiteral("Identity")));
            if (identity != m_identity) {
                m_identity = identity;
                changes |= ClientChanged;
            }
        }
        if (properties.contains(QStringLiteral("DesktopEntry"))) {
            const QString entry = plainText(properties.value(QStringLiteral("DesktopEntry")));
            if (entry != m_desktopEntry) {
                m_desktopEntry = entry;
                changes |= ClientChanged;
            }
        }
    } else if (interface == Mpris::playerInterface) {
        if (properties.contains(QStringLiteral("PlaybackStatus"))) {
            const QString status = plainText(properties.value(QStringLiteral("PlaybackStatus")));
            if (status != m_status) {
                rebaseSeek();
                m_status = status;
                changes |= PlayingChanged | InfoChanged;
            }
        }
        if (properties.contains(QStringLiteral("Rate"))) {
            const std::optional<double> rate = MprisMetadata::number(plain(properties.value(QStringLiteral("Rate"))));
            if (rate && *rate != m_rate) {
                rebaseSeek();
                m_rate = *rate;
                changes |= InfoChanged;
            }
        }
        if (properties.contains(QStringLiteral("Metadata"))) {
            const QVariantMap metadata = plainMap(properties.value(QStringLiteral("Metadata")));
            if (metadata != m_metadata) {
                const MprisMetadata::Track track = MprisMetadata::track(metadata);
                const bool newTrack = track.title != m_track.title || track.trackId != m_track.trackId;
                m_metadata = metadata;
                m_track = track;
                changes |= InfoChanged;
                if (newTrack) {
                    changes |= TrackChanged;
                    m_seekedMicro.reset();
                }
                setArtUrl(QUrl(m_track.artUrl));
            }
        }
    }
    if (changes) {
        m_lastChange = Mpris::nextChangeStamp();
        emit changed(changes);
    }
}

void MprisPlayer::setArtUrl(const QUrl &url)
{
    if (url == m_artUrl)
        return;
    m_artUrl = url;
    m_artwork.clear();
    if (!url.isEmpty())
        m_loader->load(url);
}

qint64 MprisPlayer::seekedNow() const
{
    if (!isPlaying() || !(m_rate > 0))
        return *m_seekedMicro;
    const double moved = double(m_seekClock.elapsed()) * 1000.0 * m_rate;
    const qint64 room = std::numeric_limits<qint64>::max() - *m_seekedMicro;
    return moved >= double(room) ? std::numeric_limits<qint64>::max() : *m_seekedMicro + qint64(moved);
}

void MprisPlayer::rebaseSeek()
{
    if (!m_seekedMicro)
        return;
    if (isPlaying())
        m_playedSinceSeekMs += m_seekClock.elapsed();
    m_seekedMicro = seekedNow();
    m_seekClock.start();
}

std::optional<qint64> MprisPlayer::positionFrom(std::optional<qint64> readMicro)
{
    if (!m_seekedMicro)
        return readMicro;
    constexpr qint64 agreeMicro = 1'000'000;
    constexpr qint64 trustedPlayMs = 5000;
    const qint64 seeked = seekedNow();
    const qint64 played = m_playedSinceSeekMs + (isPlaying() ? m_seekClock.elapsed() : 0);
    if ((readMicro && std::llabs(*readMicro - seeked) <= agreeMicro) || played > trustedPlayMs) {
        m_seekedMicro.reset(); // the player's own reading has caught up
        return readMicro;
    }
    return seeked;
}

double MprisPlayer::lengthSeconds() const
{
    return m_track.lengthMicro ? double(*m_track.lengthMicro) / 1e6 : -1;
}

void MprisPlayer::callMethod(const QString &method)
{
    m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, Mpris::path, Mpris::playerInterface, method));
}

void MprisPlayer::setPosition(double seconds)
{
    const QString track = trackId();
    const std::optional<qint64> micro = MprisMetadata::secondsToMicroseconds(seconds);
    if (track.isEmpty() || !micro)
        return; // SetPosition needs the track's identifier
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, Mpris::path, Mpris::playerInterface,
                                                       QStringLiteral("SetPosition"));
    call << QVariant::fromValue(QDBusObjectPath(track)) << qlonglong(*micro);
    m_bus.asyncCall(call);
}
