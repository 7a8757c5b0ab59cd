#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>

// An MPRIS player for tests that misbehaves on cue: it answers every call by
// hand (no adaptor checks its types), so it can send properties of any D-Bus
// type, leave the bus in the middle of a call, or never answer at all. It
// sits on a connection of its own to the session bus, under
// org.mpris.MediaPlayer2.<name>.
class RogueMprisPlayer : public QDBusVirtualObject
{
    Q_OBJECT

public:
    enum class Cue {
        Behave,
        LeaveOnPositionRead, // the next Get of Position makes it quit the bus without answering
        StallPositionRead,   // Gets of Position are never answered
    };

    explicit RogueMprisPlayer(const QString &name, QObject *parent = nullptr);
    ~RogueMprisPlayer() override;

    bool isRegistered() const { return m_registered; }
    QString service() const { return m_service; }
    bool hasLeft() const { return !m_connected; }
    QStringList calls() const { return m_calls; }

    void setCue(Cue cue) { m_cue = cue; }
    // Any value, of any type QtDBus can marshal; announced with
    // PropertiesChanged on the player interface.
    void setPlayerProperty(const QString &name, const QVariant &value, bool announce = true);
    void setRootProperty(const QString &name, const QVariant &value) { m_root.insert(name, value); }
    // Sends PropertiesChanged with this exact body (any signature).
    void sendPropertiesChanged(const QList<QVariant> &arguments);
    // Quits the bus at once, as a player that crashes.
    void leave();

    static QVariantMap track(const QString &id, const QString &title, const QString &artist, qlonglong lengthMicro,
                             const QString &artUrl = {});
    // Registers the odd types the tests send (a{ss}, ai, aa{sv}).
    static void registerOddTypes();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection m_bus;
    QString m_service;
    bool m_registered = false;
    bool m_connected = true;
    Cue m_cue = Cue::Behave;
    QStringList m_calls;
    QVariantMap m_root;
    QVariantMap m_player;
    QList<QDBusMessage> m_stalled; // calls held without an answer
};
