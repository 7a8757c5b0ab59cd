#include "UrlCommandLimiter.h"

#include "shared/Clock.h"
#include "shared/Log.h"

#include <algorithm>

void UrlCommandLimiter::refill(Bucket &bucket, const Budget &budget, const QDateTime &now)
{
    if (bucket.tokens < 0 || !bucket.last.isValid()) {
        bucket.tokens = budget.burst;
    } else {
        // A clock set back gives nothing, rather than a negative refill.
        const qint64 elapsed = std::max<qint64>(0, bucket.last.msecsTo(now));
        bucket.tokens = std::min<double>(budget.burst, bucket.tokens + double(elapsed) / double(budget.refill.count()));
    }
    bucket.last = now;
}

bool UrlCommandLimiter::admit(const QString &name)
{
    const QDateTime now = Clock::shared().now();
    refill(m_commands, commandBudget, now);
    const bool capture = name == u"capture";
    if (capture)
        refill(m_captures, captureBudget, now);
    const bool allowed = m_commands.tokens >= 1 && (!capture || m_captures.tokens >= 1);
    if (!allowed) {
        // One line when a burst starts being cut, one when it is over: the
        // log must not grow with the flood.
        if (m_dropped++ == 0)
            qCWarning(lcApp) << "url commands: too many from outside at once; dropping them until the pace slows";
        return false;
    }
    m_commands.tokens -= 1;
    if (capture)
        m_captures.tokens -= 1;
    if (m_dropped > 0) {
        qCInfo(lcApp) << "url commands:" << m_dropped << "dropped in the last burst";
        m_dropped = 0;
    }
    return true;
}
