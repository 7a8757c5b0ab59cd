#include "SleepWatcher.h"

#include "shared/Log.h"

#include <QDBusError>
#include <QMutex>

#include <optional>

namespace {
QMutex mutex;
std::optional<QDBusConnection> chosenBus;
} // namespace

SleepWatcher::SleepWatcher(QObject *parent)
    : QObject(parent)
{
    QDBusConnection connection = bus();
    const bool ok = connection.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                       QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (!ok)
        qCInfo(lcPlatform) << "no sleep notifications:" << connection.lastError().message();
}

void SleepWatcher::setBus(const QDBusConnection &connection)
{
    QMutexLocker lock(&mutex);
    chosenBus = connection;
}

QDBusConnection SleepWatcher::bus()
{
    QMutexLocker lock(&mutex);
    return chosenBus ? *chosenBus : QDBusConnection::systemBus();
}

void SleepWatcher::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit woke();
}
