#include "KdeConnectSharing.h"

#include "shared/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace {

const QString daemonPath = u"/modules/kdeconnect"_s;
const QString daemonInterface = u"org.kde.kdeconnect.daemon"_s;
const QString deviceInterface = u"org.kde.kdeconnect.device"_s;
const QString shareInterface = u"org.kde.kdeconnect.device.share"_s;
const QString sharePlugin = u"kdeconnect_share"_s;

QString devicePath(const QString &id)
{
    return daemonPath + u"/devices/"_s + id;
}

} // namespace

const QString KdeConnectSharing::service = u"org.kde.kdeconnect"_s;

struct KdeConnectSharing::Request {
    QList<QUrl> files;
    Done done;
    QStringList devices;
    int pending = 0;
    bool failed = false;
};

KdeConnectSharing::KdeConnectSharing(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

bool KdeConnectSharing::isDeviceId(const QString &id)
{
    if (id.isEmpty() || id.size() > 200)
        return false;
    for (const QChar c : id) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

void KdeConnectSharing::share(const QList<QUrl> &files, Done done)
{
    auto request = std::make_shared<Request>();
    request->files = files;
    request->done = std::move(done);
    if (files.isEmpty() || !m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, [request] { finish(request, false); }, Qt::QueuedConnection);
        return;
    }
    askDevices(request);
}

void KdeConnectSharing::askDevices(std::shared_ptr<Request> request)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, daemonPath, daemonInterface, u"devices"_s);
    // Reachable and paired devices only.
    call << true << true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            qCInfo(lcServices) << "KDE Connect: no device list:" << reply.error().name();
            finish(request, false);
            return;
        }
        for (const QString &id : reply.value()) {
            if (isDeviceId(id))
                request->devices.append(id);
        }
        tryDevice(request, 0);
    });
}

void KdeConnectSharing::tryDevice(std::shared_ptr<Request> request, int index)
{
    if (index >= request->devices.size()) {
        qCInfo(lcServices) << "KDE Connect: no reachable paired device can take files";
        finish(request, false);
        return;
    }
    const QString id = request->devices.at(index);
    QDBusMessage call = QDBusMessage::createMethodCall(service, devicePath(id), deviceInterface, u"hasPlugin"_s);
    call << sharePlugin;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, index, id](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        if (!reply.isError() && reply.value())
            sendFiles(request, id);
        else
            tryDevice(request, index + 1);
    });
}

void KdeConnectSharing::sendFiles(std::shared_ptr<Request> request, const QString &device)
{
    request->pending = int(request->files.size());
    for (const QUrl &file : request->files) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, devicePath(device) + u"/share"_s, shareInterface, u"shareUrl"_s);
        call << file.toString(QUrl::FullyEncoded);
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [request](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<> reply = *w;
            if (reply.isError()) {
                qCInfo(lcServices) << "KDE Connect: file not taken:" << reply.error().name();
                request->failed = true;
            }
            if (--request->pending == 0)
                finish(request, !request->failed);
        });
    }
}

void KdeConnectSharing::finish(const std::shared_ptr<Request> &request, bool sent)
{
    if (!request->done)
        return;
    const Done done = std::move(request->done);
    request->done = nullptr;
    done(sent);
}
