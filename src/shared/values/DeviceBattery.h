#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One battery of a connected accessory.
struct DeviceBattery
{
    Q_GADGET
    QML_VALUE_TYPE(deviceBattery)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString symbol MEMBER symbol)

public:
    // "Gauche", "Droite", "Boîtier" or "Batterie".
    QString label;
    // Percent.
    int level = 0;
    // Symbol name drawn beside the level.
    QString symbol;

    bool operator==(const DeviceBattery &) const = default;
};

inline size_t qHash(const DeviceBattery &battery, size_t seed = 0)
{
    return qHashMulti(seed, battery.label, battery.level, battery.symbol);
}

Q_DECLARE_METATYPE(DeviceBattery)
