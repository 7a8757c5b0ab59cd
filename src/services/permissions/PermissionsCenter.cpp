#include "PermissionsCenter.h"

#include "services/slack/NotificationDatabase.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "shared/Published.h"

PermissionsCenter::PermissionsCenter(QObject *parent)
    : QObject(parent)
{
}

void PermissionsCenter::refresh()
{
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
    const QString folder = NotificationDatabase::container();
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
