#include "Peripheral.h"

#include <algorithm>

std::optional<int> Peripheral::mainLevel() const
{
    std::optional<int> lowest;
    std::optional<int> lowestAny;
    for (const DeviceBattery &battery : batteries) {
        lowestAny = lowestAny ? std::min(*lowestAny, battery.level) : battery.level;
        if (battery.label != u"Boîtier")
            lowest = lowest ? std::min(*lowest, battery.level) : battery.level;
    }
    return lowest ? lowest : lowestAny;
}

QVariantList Peripheral::batteryList() const
{
    QVariantList list;
    list.reserve(batteries.size());
    for (const DeviceBattery &battery : batteries)
        list.append(QVariant::fromValue(battery));
    return list;
}

QVariant Peripheral::mainLevelValue() const
{
    const std::optional<int> level = mainLevel();
    return level ? QVariant(*level) : QVariant();
}
