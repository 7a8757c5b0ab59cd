#include "SystemNotifier.h"

#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>


namespace SystemNotifier {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusConnection connection()
{
    return QDBusConnection::sessionBus();
}

// A server that reads markup in bodies would swallow "<b>" or "&amp;" in a
// plain text: escape the text for such a server only.
QString plainBody(const QString &body, const QStringList &capabilities)
{
    return capabilities.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
}

void notify(const QString &title, const QString &body, const QStringList &capabilities)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.orvo.island"));
    hints.insert(QStringLiteral("suppress-sound"), true);
    message << QStringLiteral("Veyra") << 0u << QString() << title << plainBody(body, capabilities) << QStringList()
            << hints << -1;
    if (!connection().send(message))
        qCWarning(lcNotifier) << "could not send a notification:" << connection().lastError().message();
}

// Runs on the main thread: asks the server what it shows, then posts.
void postOnMain(const QString &title, const QString &body)
{
    const QDBusMessage ask
        = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(connection().asyncCall(ask), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [title, body](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError()) {
            qCInfo(lcNotifier) << "no notification server:" << reply.error().name();
            return;
        }
        notify(title, body, reply.value());
    });
}

} // namespace

void requestAuthorization(std::function<void(bool)> completion)
{
    MainQueue::shared().post([completion = std::move(completion)] {
        const QDBusMessage ask
            = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
        auto *watcher = new QDBusPendingCallWatcher(connection().asyncCall(ask), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [completion](QDBusPendingCallWatcher *call) {
                             call->deleteLater();
                             if (completion)
                                 completion(!call->isError());
                         });
    });
}

void post(const QString &title, const QString &body)
{
    MainQueue::shared().post([title, body] { postOnMain(title, body); });
}

} // namespace SystemNotifier
