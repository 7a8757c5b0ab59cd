#pragma once

#include "services/power/PowerSource.h"

#include <QDBusConnection>

class QDBusMessage;
class UPowerClient;

// The machine's battery as UPower's display device gives it (all the
// batteries that power the machine, combined) and low power mode as
// power-profiles-daemon's "power-saver" profile, both on `bus` (the system
// bus in the program). A daemon that is missing or leaves the bus reads as
// no information (no power-source information, low power mode off); one that
// comes (back) is read again.
class UPowerSource final : public PowerSource
{
    Q_OBJECT

public:
    explicit UPowerSource(const QDBusConnection &bus, QObject *parent = nullptr);
    ~UPowerSource() override;

    std::optional<PowerReading> reading() const override;
    bool lowPowerMode() const override { return m_lowPowerMode; }
    bool isReady() const override;
    void start() override;

    // The reading of UPower's display device (its
    // org.freedesktop.UPower.Device properties as UPower sent them) and of
    // its "OnBattery". The machine has a battery when the display device is
    // a present battery; a property missing or of another type is left out.
    static PowerReading readingOf(const QVariantMap &displayDevice, std::optional<bool> onBattery);

private slots:
    void readProfile();
    void profilesGone();

private:
    void profileAnswered(quint64 generation, const QDBusMessage &reply);

    QDBusConnection m_bus;
    UPowerClient *m_upower;
    bool m_started = false;
    bool m_profileReady = false;
    bool m_profileLoading = false;
    bool m_profileAgain = false;
    // Counts power-profiles-daemon's departures (see UPowerClient).
    quint64 m_profileGeneration = 0;
    bool m_lowPowerMode = false;
};
