#pragma once

#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One audio output device of the system.
struct AudioOutput
{
    Q_GADGET
    QML_VALUE_TYPE(audioOutput)
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString uid MEMBER uid)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(Transport transport MEMBER transport)

public:
    // How the device is connected.
    enum class Transport {
        Unknown,
        BuiltIn,
        Bluetooth,
        BluetoothLowEnergy,
        AirPlay,
        Hdmi,
        DisplayPort,
        Usb,
        Thunderbolt,
        Virtual,
        Aggregate,
    };
    Q_ENUM(Transport)

    quint32 id = 0;
    // Persistent identifier; the decimal text of `id` when the device has none.
    QString uid;
    QString name;
    Transport transport = Transport::Unknown;

    bool operator==(const AudioOutput &) const = default;
};

Q_DECLARE_METATYPE(AudioOutput)
