#include "PermissionsCenter.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/Published.h"
#include "shared/SystemNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// A bus that does not answer within this time counts as a failed check.
constexpr int probeTimeoutMs = 5000;

} // namespace

PermissionsCenter::PermissionsCenter(QObject *parent)
    : PermissionsCenter(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), parent)
{
}

PermissionsCenter::PermissionsCenter(QDBusConnection session, QDBusConnection system, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_system(std::move(system))
{
}

QString PermissionsCenter::busName(Player player)
{
    return player == Player::Music ? u"org.mpris.MediaPlayer2.rhythmbox"_s : u"org.mpris.MediaPlayer2.spotify"_s;
}

void PermissionsCenter::refresh()
{
    QPointer<PermissionsCenter> self(this);
    probe(m_system, u"org.bluez"_s, [self](bool present) {
        if (self)
            self->setBluetooth(present ? State::Granted : State::Unavailable);
    });
    SystemNotifier::requestAuthorization([self](bool present) {
        if (self)
            self->setNotifications(present ? State::Granted : State::Unavailable);
    });
    probe(m_session, busName(Player::Music), [self](bool running) {
        if (self)
            self->setMusicAutomation(running ? State::Granted : State::Unavailable);
    });
    probe(m_session, busName(Player::Spotify), [self](bool running) {
        if (self)
            self->setSpotifyAutomation(running ? State::Granted : State::Unavailable);
    });
}

void PermissionsCenter::probe(const QDBusConnection &bus, const QString &name, std::function<void(bool)> completion)
{
    if (!bus.isConnected()) {
        MainQueue::shared().post([completion] { completion(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                       u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
    call << name;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, probeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [completion](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<bool> reply = *done;
        completion(!reply.isError() && reply.argumentAt<0>());
    });
}

void PermissionsCenter::requestNotifications()
{
    QPointer<PermissionsCenter> self(this);
    SystemNotifier::requestAuthorization([self](bool) {
        if (self)
            self->refresh();
    });
}

void PermissionsCenter::requestAutomation(Player)
{
    QPointer<PermissionsCenter> self(this);
    MainQueue::shared().post([self] {
        if (self)
            self->refresh();
    });
}

std::optional<std::pair<QString, QStringList>> PermissionsCenter::privacyCommand(const QString &anchor)
{
    // The GNOME settings application has a page for some of them; the
    // others (full disk access, calendars) have no counterpart.
    QString page;
    if (anchor == u"Privacy_Bluetooth")
        page = u"bluetooth"_s;
    else if (anchor == u"Privacy_LocationServices")
        page = u"location"_s;
    else
        return std::nullopt;
    const QString program = QStandardPaths::findExecutable(u"gnome-control-center"_s);
    if (program.isEmpty())
        return std::nullopt;
    return std::pair(program, QStringList{page});
}

void PermissionsCenter::openPrivacyPane(const QString &anchor)
{
    const auto command = privacyCommand(anchor);
    if (!command) {
        qCInfo(lcSettings) << "no settings page to open for" << anchor;
        return;
    }
    if (!QProcess::startDetached(command->first, command->second))
        qCInfo(lcSettings) << "could not start" << command->first;
}

#define ORVO_PERMISSION_SETTER(name, member, signal)                                                                   \
    void PermissionsCenter::name(State state)                                                                          \
    {                                                                                                                  \
        if (!Published::update(member, state))                                                                         \
            return;                                                                                                    \
        emit signal();                                                                                                 \
        emit changed();                                                                                                \
    }

ORVO_PERMISSION_SETTER(setBluetooth, m_bluetooth, bluetoothChanged)
ORVO_PERMISSION_SETTER(setNotifications, m_notifications, notificationsChanged)
ORVO_PERMISSION_SETTER(setMusicAutomation, m_musicAutomation, musicAutomationChanged)
ORVO_PERMISSION_SETTER(setSpotifyAutomation, m_spotifyAutomation, spotifyAutomationChanged)

#undef ORVO_PERMISSION_SETTER

void PermissionsCenter::beginFullDiskAccess()
{
    QDir().mkpath(m_notificationStore);
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_notificationStore));
}
