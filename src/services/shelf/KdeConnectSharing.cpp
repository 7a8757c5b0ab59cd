#include "KdeConnectSharing.h"

#include "shared/Log.h"

#include <QDBusArgument>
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

// A device name is shown to the user: one line of reasonable length.
constexpr int maxNameLength = 80;

// A call to the daemon; never starts it: a daemon that was not running has
// no device in reach anyway, and sharing must not launch programs.
QDBusMessage daemonCall(const QString &path, const QString &interface, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(KdeConnectSharing::service, path, interface, method);
    call.setAutoStartService(false);
    return call;
}

QString devicePath(const QString &id)
{
    return daemonPath + u"/devices/"_s + id;
}

QString cleanName(const QString &name, const QString &id)
{
    QString clean = name.simplified();
    if (clean.size() > maxNameLength)
        clean = clean.left(maxNameLength - 1) + u'…';
    return clean.isEmpty() ? id : clean;
}

// The a{ss} answer of deviceNames, in the daemon's order; nullopt for any
// other type.
std::optional<QList<std::pair<QString, QString>>> readNames(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"a{ss}"_s)
        return std::nullopt;
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    QList<std::pair<QString, QString>> names;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString id;
        QString name;
        argument.beginMapEntry();
        argument >> id >> name;
        argument.endMapEntry();
        names.append({id, name});
    }
    argument.endMap();
    return names;
}

} // namespace

const QString KdeConnectSharing::service = u"org.kde.kdeconnect"_s;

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

void KdeConnectSharing::devices(Devices answer)
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, [answer] { answer({}); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = daemonCall(daemonPath, daemonInterface, u"deviceNames"_s);
    // Reachable and paired devices only.
    call << true << true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, answer](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const std::optional<QList<std::pair<QString, QString>>> names = readNames(w->reply());
        if (!names) {
            qCInfo(lcServices) << "KDE Connect: no device list:" << w->reply().errorName() << w->reply().signature();
            answer({});
            return;
        }
        // Each device is asked whether its share plugin is loaded; the
        // answers are gathered in the daemon's order.
        struct Gather {
            QList<Device> candidates;
            QList<bool> takes;
            int pending = 0;
            Devices answer;
        };
        auto gather = std::make_shared<Gather>();
        gather->answer = answer;
        for (const auto &[id, name] : *names) {
            if (isDeviceId(id))
                gather->candidates.append({id, cleanName(name, id)});
        }
        gather->takes = QList<bool>(gather->candidates.size(), false);
        gather->pending = int(gather->candidates.size());
        if (gather->pending == 0) {
            answer({});
            return;
        }
        for (int i = 0; i < gather->candidates.size(); ++i) {
            QDBusMessage ask = daemonCall(devicePath(gather->candidates.at(i).id), deviceInterface, u"hasPlugin"_s);
            ask << sharePlugin;
            auto *pluginWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, callTimeoutMs), this);
            connect(pluginWatcher, &QDBusPendingCallWatcher::finished, this, [gather, i](QDBusPendingCallWatcher *pw) {
                pw->deleteLater();
                const QDBusMessage reply = pw->reply();
                gather->takes[i] = reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"b"_s
                                   && reply.arguments().value(0).toBool();
                if (--gather->pending > 0)
                    return;
                QList<Device> devices;
                for (int k = 0; k < gather->candidates.size(); ++k) {
                    if (gather->takes.at(k))
                        devices.append(gather->candidates.at(k));
                }
                gather->answer(devices);
            });
        }
    });
}

void KdeConnectSharing::share(const QList<QUrl> &files, const QString &deviceId, Done done)
{
    if (files.isEmpty() || !isDeviceId(deviceId) || !m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, [done] { done(false); }, Qt::QueuedConnection);
        return;
    }
    struct Sending {
        int pending = 0;
        bool failed = false;
        Done done;
    };
    auto sending = std::make_shared<Sending>();
    sending->pending = int(files.size());
    sending->done = std::move(done);
    for (const QUrl &file : files) {
        QDBusMessage call = daemonCall(devicePath(deviceId) + u"/share"_s, shareInterface, u"shareUrl"_s);
        call << file.toString(QUrl::FullyEncoded);
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [sending](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            if (w->isError()) {
                qCInfo(lcServices) << "KDE Connect: file not taken:" << w->error().name();
                sending->failed = true;
            }
            if (--sending->pending == 0)
                sending->done(!sending->failed);
        });
    }
}
