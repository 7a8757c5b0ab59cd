#pragma once

#include "MprisPlayer.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// Follows every MPRIS player on the session bus and chooses the now-playing
// one: a playing player before a paused one, and among equals the one that
// changed last. Announces changes of the chosen player through the process's
// notification centre once notifications are asked for.
class MprisNowPlaying : public QObject
{
    Q_OBJECT

public:
    explicit MprisNowPlaying(const QDBusConnection &bus, QObject *parent = nullptr);

    // The one instance of the process, on the session bus; made on first use.
    static MprisNowPlaying *shared();

    void enableNotifications() { m_notify = true; }
    MprisPlayer *nowPlaying() const;
    QDBusConnection bus() const { return m_bus; }

private slots:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void addPlayer(const QString &service);
    void removePlayer(const QString &service);
    void playerChanged(MprisPlayer *player, MprisPlayer::Changes changes);
    void chosenMayHaveChanged();
    void post(const char *name) const;

    QDBusConnection m_bus;
    QHash<QString, MprisPlayer *> m_players;
    MprisPlayer *m_chosen = nullptr;
    bool m_notify = false;
};
