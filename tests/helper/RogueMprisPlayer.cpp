#include "RogueMprisPlayer.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

namespace {

int connectionCount = 0;
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

} // namespace

RogueMprisPlayer::RogueMprisPlayer(const QString &name, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("rogue-mpris-%1").arg(++connectionCount)))
    , m_service(QStringLiteral("org.mpris.MediaPlayer2.") + name)
{
    m_root = {{QStringLiteral("Identity"), QStringLiteral("Lecteur voyou")},
              {QStringLiteral("DesktopEntry"), QStringLiteral("org.example.Rogue")},
              {QStringLiteral("CanRaise"), true}};
    m_player = {{QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")},
                {QStringLiteral("Rate"), 1.0},
                {QStringLiteral("Position"), qlonglong(0)},
                {QStringLiteral("Metadata"), QVariantMap()}};
    m_registered = m_bus.registerVirtualObject(objectPath, this) && m_bus.registerService(m_service);
}

RogueMprisPlayer::~RogueMprisPlayer()
{
    leave();
}

void RogueMprisPlayer::registerOddTypes()
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
    qDBusRegisterMetaType<QList<double>>();
}

void RogueMprisPlayer::leave()
{
    if (!m_connected)
        return;
    m_connected = false;
    const QString name = m_bus.name();
    m_stalled.clear();
    m_bus.unregisterObject(objectPath);
    m_bus = QDBusConnection(QString()); // drop our reference, so the connection really closes
    QDBusConnection::disconnectFromBus(name);
}

QVariantMap RogueMprisPlayer::track(const QString &id, const QString &title, const QString &artist, qlonglong lengthMicro,
                                    const QString &artUrl)
{
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id))},
        {QStringLiteral("xesam:title"), title},
        {QStringLiteral("xesam:artist"), QStringList{artist}},
        {QStringLiteral("mpris:length"), lengthMicro},
    };
    if (!artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), artUrl);
    return map;
}

void RogueMprisPlayer::setPlayerProperty(const QString &name, const QVariant &value, bool announce)
{
    m_player.insert(name, value);
    if (announce)
        sendPropertiesChanged({playerInterface, QVariantMap{{name, value}}, QStringList()});
}

void RogueMprisPlayer::sendPropertiesChanged(const QList<QVariant> &arguments)
{
    if (!m_connected)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"));
    signal.setArguments(arguments);
    m_bus.send(signal);
}

QString RogueMprisPlayer::introspect(const QString &) const
{
    return {};
}

bool RogueMprisPlayer::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (message.interface() == propertiesInterface) {
        const QString interface = args.value(0).toString();
        const QVariantMap &properties = interface == rootInterface ? m_root : m_player;
        if (member == u"GetAll") {
            connection.send(message.createReply(QVariant(properties)));
            return true;
        }
        if (member == u"Get") {
            const QString name = args.value(1).toString();
            if (name == u"Position" && m_cue == Cue::StallPositionRead) {
                m_stalled.append(message);
                return true;
            }
            if (name == u"Position" && m_cue == Cue::LeaveOnPositionRead) {
                m_cue = Cue::Behave;
                m_stalled.append(message);
                QTimer::singleShot(0, this, &RogueMprisPlayer::leave); // never from inside the dispatch
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::NotSupported, QStringLiteral("read only")));
        return true;
    }
    m_calls.append(member);
    if (member == u"SetPosition")
        m_calls.last() += QStringLiteral(" %1").arg(args.value(1).toLongLong());
    if (member == u"Pause")
        setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused"));
    else if (member == u"Play")
        setPlayerProperty(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
    else if (member == u"PlayPause")
        setPlayerProperty(QStringLiteral("PlaybackStatus"),
                          m_player.value(QStringLiteral("PlaybackStatus")).toString() == u"Playing" ? QStringLiteral("Paused")
                                                                                         : QStringLiteral("Playing"));
    connection.send(message.createReply());
    return true;
}
