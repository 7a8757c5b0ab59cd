#pragma once

#include "shared/values/DeviceBattery.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// A connected accessory and its batteries.
struct Peripheral
{
    Q_GADGET
    QML_VALUE_TYPE(peripheral)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QVariantList batteries READ batteryList)
    // null when the accessory reports no battery
    Q_PROPERTY(QVariant mainLevel READ mainLevelValue)

public:
    // Address text; the name when the device has no address.
    QString id;
    QString name;
    QString symbol;
    // Left, right, case; or one "Batterie"; or none.
    QList<DeviceBattery> batteries;

    bool operator==(const Peripheral &) const = default;

    // The lowest level among the batteries other than the case, or among all
    // of them when only the case reports; none without batteries.
    std::optional<int> mainLevel() const;

    QVariantList batteryList() const;
    QVariant mainLevelValue() const;
};

Q_DECLARE_METATYPE(Peripheral)
