#pragma once

#include "services/shelf/NearbySharing.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <memory>

// Nearby sharing through the KDE Connect daemon on the session bus. The
// devices are the reachable paired ones (`deviceNames(true, true)`, with
// their names) whose share plugin is loaded; files go to the chosen one,
// one `shareUrl` call per file. Every call is asynchronous with a time-out;
// a daemon that is missing, stalls, answers with the wrong types or has no
// such device gives no device, or "not sent".
class KdeConnectSharing final : public QObject, public NearbySharing
{
    Q_OBJECT
public:
    explicit KdeConnectSharing(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void devices(Devices answer) override;
    void share(const QList<QUrl> &files, const QString &deviceId, Done done) override;

    static constexpr int callTimeoutMs = 3000;
    static const QString service;

    // Whether `id` can name a device object (letters, digits, "_").
    static bool isDeviceId(const QString &id);

private:
    QDBusConnection m_bus;
};
