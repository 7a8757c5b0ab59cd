#include "NotificationCentre.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Observer
{
    uint64_t token;
    bool anyName;
    std::string name;
    OrvoNotificationObserver function;
    void *context;
};

std::mutex &centreLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Observer> &observers()
{
    static std::vector<Observer> list;
    return list;
}

uint64_t nextToken = 1;

} // namespace

uint64_t orvo_nc_add_observer(const char *name, OrvoNotificationObserver observer, void *context)
{
    std::lock_guard guard(centreLock());
    const uint64_t token = nextToken++;
    observers().push_back({token, name == nullptr, name ? std::string(name) : std::string(), observer, context});
    return token;
}

void orvo_nc_remove_observer(uint64_t token)
{
    std::lock_guard guard(centreLock());
    auto &list = observers();
    std::erase_if(list, [token](const Observer &o) { return o.token == token; });
}

void orvo_nc_post(const char *name)
{
    if (!name)
        return;
    std::vector<Observer> matching;
    {
        std::lock_guard guard(centreLock());
        for (const Observer &o : observers()) {
            if (o.anyName || o.name == name)
                matching.push_back(o);
        }
    }
    // Called outside the lock: an observer may post or observe in turn.
    for (const Observer &o : matching)
        o.function(o.context, name);
}
