#include "WakeWatcher.h"

#include "shared/Log.h"

using namespace Qt::StringLiterals;

namespace {

// Several services watch for waking; a missing logind is said once, until
// a watcher finds it again. Main thread only.
bool saidMissing = false;

} // namespace

WakeWatcher::WakeWatcher(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
{
    // Only the owner of logind's name is heard.
    QDBusConnection connection(bus);
    const bool ok = connection.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                       u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                                       SLOT(onPrepareForSleep(bool)));
    if (!ok && !saidMissing)
        qCInfo(lcPlatform) << "no logind: waking from sleep goes unnoticed";
    saidMissing = !ok;
}

void WakeWatcher::onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        emit woke();
}
