#include "WakeWatcher.h"

#include "shared/Log.h"

using namespace Qt::StringLiterals;

WakeWatcher::WakeWatcher(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
{
    // Only the owner of logind's name is heard.
    QDBusConnection connection(bus);
    const bool ok = connection.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                       u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                                       SLOT(onPrepareForSleep(bool)));
    if (!ok)
        qCInfo(lcPlatform) << "no logind: waking from sleep goes unnoticed";
}

void WakeWatcher::onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit woke();
}
