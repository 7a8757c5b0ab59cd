#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include <utility>

// The asynchronous D-Bus calls of the platform clients: the reply (or the
// error, a stalled peer included once `timeout` milliseconds passed, by
// default `timeoutMs`) comes back on `context`'s thread; nothing runs when
// `context` is gone by then.
namespace DBusCall {

// How long a platform client waits for a system service's answer.
inline constexpr int timeoutMs = 10'000;

template<typename OnReply>
void send(const QDBusConnection &bus, const QDBusMessage &message, QObject *context, OnReply onReply,
          int timeout = timeoutMs)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeout), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [onReply = std::move(onReply)](QDBusPendingCallWatcher *call) mutable {
                         call->deleteLater();
                         onReply(call->reply());
                     });
}

// org.freedesktop.DBus.Properties.GetAll of `interface` on `path`.
inline QDBusMessage getAll(const QString &service, const QString &path, const QString &interface)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("GetAll"));
    message << interface;
    return message;
}

// The a{sv} of a GetAll reply; empty for an error or an answer of another type.
inline QVariantMap propertiesOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return {};
    const QVariant value = reply.arguments().constFirst();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        QVariantMap map;
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != u"a{sv}")
            return {};
        argument >> map;
        return map;
    }
    return value.toMap();
}

} // namespace DBusCall
