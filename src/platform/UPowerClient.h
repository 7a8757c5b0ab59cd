#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

class QDBusServiceWatcher;

// A thin client of UPower (org.freedesktop.UPower): whether the machine runs
// on battery, the properties of every power device it lists (batteries,
// mains, and the batteries of mice, keyboards and headsets) and those of its
// display device (the batteries that power the machine, combined). Everything is
// read asynchronously and re-read whenever UPower announces a change or comes
// back after a restart. When UPower leaves the bus its answer is dropped
// (nothing is known until it is back); a reading still on its way from the
// instance that left is dropped too.
class UPowerClient : public QObject
{
    Q_OBJECT

public:
    struct Device {
        QString path;
        // org.freedesktop.UPower.Device properties as UPower sent them.
        QVariantMap properties;
        bool operator==(const Device &) const = default;
    };

    // `bus` is the system bus in the program; tests hand in a private bus.
    explicit UPowerClient(const QDBusConnection &bus, QObject *parent = nullptr);
    ~UPowerClient() override;

    // Subscribes and reads everything once. Later calls do nothing.
    void start();

    // The first reading has ended, answered or not.
    bool isReady() const { return m_ready; }
    // UPower is on the bus and has answered.
    bool hasAnswered() const { return m_answered; }
    // "OnBattery" of the last answer; none when it was missing or not a Boolean.
    std::optional<bool> onBattery() const { return m_onBattery; }
    // The devices of the last answer, in UPower's order.
    const QList<Device> &devices() const { return m_devices; }
    // The display device's properties of the last answer; none when UPower
    // did not give them.
    const std::optional<QVariantMap> &displayDevice() const { return m_displayDevice; }

    static const QString serviceName;
    // The display device's object path (UPower's GetDisplayDevice gives
    // this fixed path).
    static const QString displayDevicePath;

signals:
    // After a reading that changed what the client holds, after the first
    // reading whatever it found, and when UPower's answer is dropped.
    void changed();

private slots:
    void reload();
    void serviceGone();

private:
    void readDevices(const QList<QString> &paths, std::optional<bool> onBattery, quint64 generation);
    struct Answer {
        std::optional<bool> onBattery;
        QList<Device> devices;
        std::optional<QVariantMap> displayDevice;
    };
    void finish(quint64 generation, std::optional<Answer> answer);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_started = false;
    bool m_ready = false;
    bool m_answered = false;
    bool m_loading = false;
    bool m_again = false;
    // Counts UPower's departures: a reading begun before the last one is
    // dropped.
    quint64 m_generation = 0;
    std::optional<bool> m_onBattery;
    QList<Device> m_devices;
    std::optional<QVariantMap> m_displayDevice;
};
