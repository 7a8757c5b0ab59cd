#include "MprisPlayer.h"

#include "ArtworkLoader.h"
#include "MprisMetadata.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <cmath>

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

void MprisPlayer::onSeeked(qlonglong)
{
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
                m_status = status;
                changes |= PlayingChanged | InfoChanged;
            }
        }
        if (properties.contains(QStringLiteral("Rate"))) {
            const std::optional<double> rate = MprisMetadata::number(plain(properties.value(QStringLiteral("Rate"))));
            if (rate && *rate != m_rate) {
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
                if (newTrack)
                    changes |= TrackChanged;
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
