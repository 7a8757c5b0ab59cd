#pragma once

#include "MprisPlayer.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

// Follows every MPRIS player on the session bus and chooses the now-playing
// one: a playing player before a paused one, a titled one before one with
// nothing to show, and among equals the one that changed last. A stopped player is never chosen, even when it keeps its
// track's data (mpv and others do): nothing plays there. Announces changes of the chosen player through the process's
// notification centre once notifications are asked for.
class MprisNowPlaying : public QObject
{
    Q_OBJECT

public:
    explicit MprisNowPlaying(const QDBusConnection &bus, QObject *parent = nullptr);

    // The one instance of the process, on the session bus; made on first use.
    static MprisNowPlaying *shared();

    void enableNotifications() { m_notify = true; }

    // Runs `work` once the players present at start are known (at once
    // later on), so that the first answers already see them.
    void whenReady(std::function<void()> work);
    MprisPlayer *nowPlaying() const;
    QDBusConnection bus() const { return m_bus; }

private slots:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void addPlayer(const QString &service);
    void removePlayer(const QString &service);
    void playerChanged(MprisPlayer *player, MprisPlayer::Changes changes);
    void chosenMayHaveChanged();
    void announceChosen(MprisPlayer *chosen);
    void post(const char *name) const;
    void checkReady();

    QDBusConnection m_bus;
    QHash<QString, MprisPlayer *> m_players;
    MprisPlayer *m_chosen = nullptr;
    bool m_notify = false;
    bool m_listed = false;
    bool m_ready = false;
    std::vector<std::function<void()>> m_waiting;
};
