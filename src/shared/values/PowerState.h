#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// A snapshot of the machine's power source.
struct PowerState
{
    Q_GADGET
    QML_VALUE_TYPE(powerState)
    Q_PROPERTY(bool hasBattery MEMBER hasBattery)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(bool isCharging MEMBER isCharging)
    Q_PROPERTY(bool isPluggedIn MEMBER isPluggedIn)
    Q_PROPERTY(bool isCharged MEMBER isCharged)
    // null when the system gives no estimate
    Q_PROPERTY(QVariant minutesToEmpty READ minutesToEmptyValue)
    Q_PROPERTY(QVariant minutesToFull READ minutesToFullValue)
    Q_PROPERTY(bool lowPowerMode MEMBER lowPowerMode)
    Q_PROPERTY(QString statusText READ statusText)

public:
    bool hasBattery = false;
    // Percent, 0 to 100; 100 without a battery.
    int level = 100;
    bool isCharging = false;
    bool isPluggedIn = false;
    bool isCharged = false;
    std::optional<int> minutesToEmpty;
    std::optional<int> minutesToFull;
    bool lowPowerMode = false;

    bool operator==(const PowerState &) const = default;

    // The French status line: "Sur secteur", "En charge · pleine dans 45 min",
    // "Chargée · branchée", "Sur batterie · 2 h 05 restant"…
    QString statusText() const;

    QVariant minutesToEmptyValue() const { return minutesToEmpty ? QVariant(*minutesToEmpty) : QVariant(); }
    QVariant minutesToFullValue() const { return minutesToFull ? QVariant(*minutesToFull) : QVariant(); }
};

Q_DECLARE_METATYPE(PowerState)
