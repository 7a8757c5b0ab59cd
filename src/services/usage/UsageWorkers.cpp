#include "UsageWorkers.h"

namespace UsageWorkers {

QThreadPool &fetches()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("orvo.usage"));
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

QThreadPool &keychain()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("orvo.usage.keychain"));
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace UsageWorkers
