#include "MprisPlayer.h"

#include "ArtworkLoader.h"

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

// Values inside an a{sv} arrive either demarshalled or as QDBusArgument.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::MapType:
        return qdbus_cast<QVariantMap>(argument);
    case QDBusArgument::ArrayType:
        return qdbus_cast<QStringList>(argument);
    default:
        return value;
    }
}

QVariantMap plainMap(const QVariant &value)
{
    QVariantMap map = plain(value).toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = plain(it.value());
    return map;
}

QString metadataString(const QVariantMap &metadata, QLatin1StringView key)
{
    const QVariant value = metadata.value(key);
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

} // namespace

MprisPlayer::MprisPlayer(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
    , m_lastChange(Mpris::nextChangeStamp())
    , m_loader(new ArtworkLoader(this))
{
    m_bus.connect(m_service, Mpris::path, Mpris::propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(m_service, Mpris::path, Mpris::playerInterface, QStringLiteral("Seeked"), this,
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
            const QString identity = plain(properties.value(QStringLiteral("Identity"))).toString();
            if (identity != m_identity) {
                m_identity = identity;
                changes |= ClientChanged;
            }
        }
        if (properties.contains(QStringLiteral("DesktopEntry"))) {
            const QString entry = plain(properties.value(QStringLiteral("DesktopEntry"))).toString();
            if (entry != m_desktopEntry) {
                m_desktopEntry = entry;
                changes |= ClientChanged;
            }
        }
    } else if (interface == Mpris::playerInterface) {
        if (properties.contains(QStringLiteral("PlaybackStatus"))) {
            const QString status = plain(properties.value(QStringLiteral("PlaybackStatus"))).toString();
            if (status != m_status) {
                m_status = status;
                changes |= PlayingChanged | InfoChanged;
            }
        }
        if (properties.contains(QStringLiteral("Rate"))) {
            bool ok = false;
            const double rate = plain(properties.value(QStringLiteral("Rate"))).toDouble(&ok);
            if (ok && std::isfinite(rate) && rate != m_rate) {
                m_rate = rate;
                changes |= InfoChanged;
            }
        }
        if (properties.contains(QStringLiteral("Metadata"))) {
            const QVariantMap metadata = plainMap(properties.value(QStringLiteral("Metadata")));
            if (metadata != m_metadata) {
                const bool newTrack = metadataString(metadata, QLatin1StringView("xesam:title")) != title()
                    || plain(metadata.value(QStringLiteral("mpris:trackid"))) != plain(m_metadata.value(QStringLiteral("mpris:trackid")));
                m_metadata = metadata;
                changes |= InfoChanged;
                if (newTrack)
                    changes |= TrackChanged;
                setArtUrl(QUrl(metadataString(m_metadata, QLatin1StringView("mpris:artUrl"))));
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

QString MprisPlayer::title() const
{
    return metadataString(m_metadata, QLatin1StringView("xesam:title"));
}

QString MprisPlayer::artist() const
{
    const QVariant value = m_metadata.value(QStringLiteral("xesam:artist"));
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return value.toStringList().join(QStringLiteral(", "));
}

QString MprisPlayer::album() const
{
    return metadataString(m_metadata, QLatin1StringView("xesam:album"));
}

double MprisPlayer::lengthSeconds() const
{
    const QVariant value = m_metadata.value(QStringLiteral("mpris:length"));
    bool ok = false;
    const double micro = value.toDouble(&ok);
    if (!ok || !std::isfinite(micro) || micro < 0)
        return -1;
    return micro / 1e6;
}

QString MprisPlayer::trackId() const
{
    const QVariant value = m_metadata.value(QStringLiteral("mpris:trackid"));
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

void MprisPlayer::callMethod(const QString &method)
{
    m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, Mpris::path, Mpris::playerInterface, method));
}

void MprisPlayer::setPosition(double seconds)
{
    const QString track = trackId();
    if (track.isEmpty() || !std::isfinite(seconds))
        return; // SetPosition needs the track's identifier
    const qlonglong micro = std::llround(std::max(0.0, seconds) * 1e6);
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, Mpris::path, Mpris::playerInterface,
                                                       QStringLiteral("SetPosition"));
    call << QVariant::fromValue(QDBusObjectPath(track)) << micro;
    m_bus.asyncCall(call);
}
