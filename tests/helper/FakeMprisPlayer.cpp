#include "FakeMprisPlayer.h"

#include <QDBusMessage>

namespace {
int connectionCount = 0;
}

FakeMprisPlayer::FakeMprisPlayer(const QString &name, const QString &identity, const QString &desktopEntry, QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-mpris-%1").arg(++connectionCount)))
    , m_service(QStringLiteral("org.mpris.MediaPlayer2.") + name)
    , m_identity(identity)
    , m_desktopEntry(desktopEntry)
{
    new FakeMprisRoot(this);
    m_player = new FakeMprisPlayerInterface(this);
    m_registered = m_bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), this, QDBusConnection::ExportAdaptors)
        && m_bus.registerService(m_service);
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
    QDBusConnection::disconnectFromBus(m_bus.name());
}

QVariantMap FakeMprisPlayer::track(const QString &id, const QString &title, const QStringList &artists, const QString &album,
                                   qlonglong lengthMicro, const QString &artUrl)
{
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id))},
        {QStringLiteral("xesam:title"), title},
        {QStringLiteral("xesam:artist"), artists},
        {QStringLiteral("xesam:album"), album},
        {QStringLiteral("mpris:length"), lengthMicro},
    };
    if (!artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), artUrl);
    return map;
}

QVariantMap FakeMprisPlayer::untitledTrack(const QString &id, const QString &url, qlonglong lengthMicro)
{
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id))},
        {QStringLiteral("mpris:length"), lengthMicro},
    };
    if (!url.isEmpty())
        map.insert(QStringLiteral("xesam:url"), url);
    return map;
}

void FakeMprisPlayer::announce(const QString &interface, const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}

void FakeMprisPlayer::setStatus(const QString &status)
{
    m_status = status;
    if (status == u"Playing" && m_seekOrder == SeekOrder::SeekedThenPositionWhilePlaying)
        catchUpPosition();
    announce(QStringLiteral("org.mpris.MediaPlayer2.Player"), {{QStringLiteral("PlaybackStatus"), status}});
}

void FakeMprisPlayer::setMetadata(const QVariantMap &metadata)
{
    m_metadata = metadata;
    announce(QStringLiteral("org.mpris.MediaPlayer2.Player"), {{QStringLiteral("Metadata"), metadata}});
}

void FakeMprisPlayer::next()
{
    // As mpv with mpv-mpris 0.7.1 does (recorded with dbus-monitor on a
    // private bus): the new track is announced at once without its length,
    // which follows in a second PropertiesChanged once the file is open.
    m_position = 0;
    m_latePosition.reset();
    QVariantMap next = track(QStringLiteral("/org/example/track/next"), QStringLiteral("Suivant"),
                             {QStringLiteral("Autre")}, QStringLiteral("Album"), 100000000);
    QVariantMap opening = next;
    opening.remove(QStringLiteral("mpris:length"));
    setMetadata(opening);
    setMetadata(next);
}

void FakeMprisPlayer::seekTo(qlonglong micro)
{
    micro = std::max<qlonglong>(0, micro);
    if (m_seekOrder == SeekOrder::PositionThenSeeked) {
        m_position = micro;
        m_latePosition.reset();
    } else {
        m_latePosition = micro;
    }
    m_player->announceSeek(micro);
}

void FakeMprisPlayer::catchUpPosition()
{
    if (!m_latePosition)
        return;
    if (m_seekOrder == SeekOrder::SeekedThenPositionWhilePlaying && m_status != u"Playing")
        return;
    m_position = *m_latePosition;
    m_latePosition.reset();
}

void FakeMprisPlayer::seekBy(qlonglong offset)
{
    seekTo(m_latePosition.value_or(m_position) + offset);
}

void FakeMprisPlayer::setPositionFor(const QDBusObjectPath &track, qlonglong micro)
{
    record(QStringLiteral("SetPosition %1 %2").arg(track.path()).arg(micro));
    // A position for another track is ignored, as MPRIS says.
    if (track.path() == m_metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path())
        seekTo(micro);
}

FakeMprisRoot::FakeMprisRoot(FakeMprisPlayer *player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
}

FakeMprisPlayerInterface::FakeMprisPlayerInterface(FakeMprisPlayer *player)
    : QDBusAbstractAdaptor(player)
    , m_player(player)
{
}

void FakeMprisPlayerInterface::Play()
{
    m_player->record(QStringLiteral("Play"));
    m_player->setStatus(QStringLiteral("Playing"));
}

void FakeMprisPlayerInterface::Pause()
{
    m_player->record(QStringLiteral("Pause"));
    m_player->setStatus(QStringLiteral("Paused"));
}

void FakeMprisPlayerInterface::PlayPause()
{
    m_player->record(QStringLiteral("PlayPause"));
    m_player->setStatus(m_player->status() == u"Playing" ? QStringLiteral("Paused") : QStringLiteral("Playing"));
}

void FakeMprisPlayerInterface::Stop()
{
    m_player->record(QStringLiteral("Stop"));
    m_player->setStatus(QStringLiteral("Stopped"));
}

void FakeMprisPlayerInterface::Next()
{
    m_player->record(QStringLiteral("Next"));
    m_player->next();
}

void FakeMprisPlayerInterface::Previous()
{
    m_player->record(QStringLiteral("Previous"));
}

void FakeMprisPlayerInterface::Seek(qlonglong offset)
{
    m_player->record(QStringLiteral("Seek %1").arg(offset));
    // A real player moves and tells where it landed.
    m_player->seekBy(offset);
}

void FakeMprisPlayerInterface::SetPosition(const QDBusObjectPath &track, qlonglong position)
{
    m_player->setPositionFor(track, position);
}
