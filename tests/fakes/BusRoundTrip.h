#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTest>

// Round trips on the session bus: the sign a test waits for before it checks
// that a message changed nothing. Answers come back on a connection in the
// order they were sent, and are handled on the main thread in that order.

// Sends `call` from this process's session bus connection and waits for its
// answer; false when none came or it was an error.
inline bool busCallAnswered(const QDBusMessage &call, int timeoutMs = 10000)
{
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, timeoutMs));
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, timeoutMs + 5000) && !watcher.isError();
}

// Everything `peer` sent to this process before now (signals, answers) has
// been handled on the main thread: a Ping to `peer`, whose answer comes after.
inline bool busRoundTrip(const QDBusConnection &peer, int timeoutMs = 10000)
{
    return busCallAnswered(QDBusMessage::createMethodCall(peer.baseService(), QStringLiteral("/"),
                                                          QStringLiteral("org.freedesktop.DBus.Peer"),
                                                          QStringLiteral("Ping")),
                           timeoutMs);
}

// Every call this process's session bus connection made before now has had
// its answer handled when the bus itself answers: the bus answers in turn,
// errors for names nobody owns included.
inline bool busDaemonRoundTrip(int timeoutMs = 10000)
{
    return busCallAnswered(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                           timeoutMs);
}
