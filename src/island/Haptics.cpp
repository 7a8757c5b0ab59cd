#include "island/Haptics.h"

#include <atomic>

namespace {
NullHaptics g_null;
std::atomic<Haptics *> g_shared{nullptr};
} // namespace

Haptics &Haptics::shared()
{
    Haptics *installed = g_shared.load();
    return installed ? *installed : g_null;
}

void Haptics::setShared(Haptics *haptics)
{
    g_shared.store(haptics);
}
