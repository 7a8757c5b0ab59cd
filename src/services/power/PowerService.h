#pragma once

#include "services/power/PowerState.h"

#include <QObject>
#include <QtQmlIntegration>

// The machine's power source: battery level, charging, plugged in, time
// estimates and low power mode. Lives on the main thread.
class PowerService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(PowerState state READ state NOTIFY stateChanged)

public:
    explicit PowerService(QObject *parent = nullptr);

    const PowerState &state() const { return m_state; }
    // Also used by the services container to load the demo state.
    void setState(const PowerState &state);

    // Follows the power source once started; later calls do nothing.
    virtual void start();

signals:
    void stateChanged();
    // After any published property changed.
    void changed();

private:
    PowerState m_state;
    bool m_started = false;
};
