#pragma once

#include "services/shelf/NearbySharing.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <memory>

// Nearby sharing through the KDE Connect daemon on the session bus: the
// files go to the first reachable paired device (in the daemon's order)
// whose share plugin is loaded, one `shareUrl` call per file. Every call is
// asynchronous with a time-out; a daemon that is missing, stalls, answers
// with the wrong types or has no such device ends in "not sent".
class KdeConnectSharing final : public QObject, public NearbySharing
{
    Q_OBJECT
public:
    explicit KdeConnectSharing(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void share(const QList<QUrl> &files, Done done) override;

    static constexpr int callTimeoutMs = 3000;
    static const QString service;

    // Whether `id` can name a device object (letters, digits, "_").
    static bool isDeviceId(const QString &id);

private:
    struct Request;
    void askDevices(std::shared_ptr<Request> request);
    void tryDevice(std::shared_ptr<Request> request, int index);
    void sendFiles(std::shared_ptr<Request> request, const QString &device);
    static void finish(const std::shared_ptr<Request> &request, bool sent);

    QDBusConnection m_bus;
};
