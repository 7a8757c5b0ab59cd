#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// One paired Bluetooth device as the accessory source sees it.
struct BluetoothDevice
{
    // "AA:BB:CC:DD:EE:FF"; empty when the device gives none.
    QString address;
    // Empty when the device gives none.
    QString name;
    bool connected = false;
    // The class of device; none when the device gives none.
    std::optional<quint32> deviceClass;
    // The freedesktop icon name the system gives the device ("audio-headset", …).
    QString icon;
    // Battery levels by key: "batteryPercentLeft", "batteryPercentRight",
    // "batteryPercentCase", "batteryPercentSingle". A key the device does not
    // report is absent.
    QVariantMap batteryValues;

    bool operator==(const BluetoothDevice &) const = default;

    // Major device class 4 (audio), or an "audio-…" icon.
    bool isAudio() const
    {
        return (deviceClass && ((*deviceClass >> 8) & 0x1f) == 4) || icon.startsWith(u"audio-");
    }
};
