#include "MprisNowPlaying.h"

#include "framework/NowPlayingFramework.h"
#include "notify/NotificationCentre.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// Playing before paused; among those, a player with a title (its own or its
// file's name) before one that has nothing to show.
int statusRank(const MprisPlayer *player)
{
    const int titled = player->title().isEmpty() ? 0 : 1;
    if (player->playbackStatus() == u"Playing")
        return 4 + titled;
    if (player->playbackStatus() == u"Paused")
        return 2 + titled;
    return titled;
}

} // namespace

MprisNowPlaying::MprisNowPlaying(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected()) {
        m_listed = m_ready = true;
        return;
    }
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list, 1000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isValid()) {
            for (const QString &name : reply.value()) {
                if (name.startsWith(Mpris::servicePrefix))
                    addPlayer(name);
            }
        }
        m_listed = true;
        checkReady();
    });
}

MprisNowPlaying *MprisNowPlaying::shared()
{
    static MprisNowPlaying *instance = new MprisNowPlaying(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return instance;
}

void MprisNowPlaying::onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    if (!name.startsWith(Mpris::servicePrefix))
        return;
    if (!oldOwner.isEmpty())
        removePlayer(name);
    if (!newOwner.isEmpty())
        addPlayer(name);
}

void MprisNowPlaying::addPlayer(const QString &service)
{
    if (m_players.contains(service))
        return;
    auto *player = new MprisPlayer(m_bus, service, this);
    m_players.insert(service, player);
    connect(player, &MprisPlayer::changed, this,
            [this, player](MprisPlayer::Changes changes) { playerChanged(player, changes); });
    connect(player, &MprisPlayer::initialised, this, &MprisNowPlaying::checkReady);
    chosenMayHaveChanged();
}

void MprisNowPlaying::removePlayer(const QString &service)
{
    MprisPlayer *player = m_players.take(service);
    if (!player)
        return;
    // A player leaving is a change like any other: when it was the chosen one,
    // the next choice (possibly none) is announced now.
    const bool wasChosen = m_chosen == player;
    if (wasChosen)
        m_chosen = nullptr;
    player->deleteLater();
    if (wasChosen)
        announceChosen(nowPlaying());
    else
        chosenMayHaveChanged();
    checkReady();
}

void MprisNowPlaying::whenReady(std::function<void()> work)
{
    if (m_ready)
        work();
    else
        m_waiting.push_back(std::move(work));
}

void MprisNowPlaying::checkReady()
{
    if (m_ready || !m_listed)
        return;
    for (const MprisPlayer *player : std::as_const(m_players)) {
        if (!player->isInitialised())
            return;
    }
    m_ready = true;
    const std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto &work : waiting)
        work();
}

MprisPlayer *MprisNowPlaying::nowPlaying() const
{
    MprisPlayer *best = nullptr;
    for (MprisPlayer *player : m_players) {
        // A stopped player plays nothing, whatever track data it keeps.
        if (player->playbackStatus() == u"Stopped")
            continue;
        if (!best || statusRank(player) > statusRank(best)
            || (statusRank(player) == statusRank(best) && player->lastChange() > best->lastChange()))
            best = player;
    }
    return best;
}

void MprisNowPlaying::playerChanged(MprisPlayer *player, MprisPlayer::Changes changes)
{
    const MprisPlayer *before = m_chosen;
    chosenMayHaveChanged();
    if (player != m_chosen || before != m_chosen)
        return; // a change of the chosen player was announced already
    if (changes & MprisPlayer::InfoChanged)
        post(NP_NOTIFICATION_INFO_DID_CHANGE);
    if (changes & MprisPlayer::PlayingChanged)
        post(NP_NOTIFICATION_IS_PLAYING_DID_CHANGE);
    if (changes & MprisPlayer::TrackChanged) {
        post(NP_NOTIFICATION_PLAYBACK_QUEUE_CHANGED);
        post(NP_NOTIFICATION_CONTENT_ITEMS_CHANGED);
    }
    if (changes & MprisPlayer::ClientChanged)
        post(NP_NOTIFICATION_CLIENT_STATE_DID_CHANGE);
}

void MprisNowPlaying::chosenMayHaveChanged()
{
    MprisPlayer *chosen = nowPlaying();
    if (chosen == m_chosen)
        return;
    announceChosen(chosen);
}

void MprisNowPlaying::announceChosen(MprisPlayer *chosen)
{
    m_chosen = chosen;
    post(NP_NOTIFICATION_APPLICATION_DID_CHANGE);
    post(NP_NOTIFICATION_INFO_DID_CHANGE);
}

void MprisNowPlaying::post(const char *name) const
{
    if (m_notify)
        orvo_nc_post(name);
}
