#pragma once

#include "services/weather/WeatherSnapshot.h"

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// The weather of the current location or of the chosen city, kept up to
// date. Lives on the main thread.
class WeatherService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // null until a forecast has been loaded
    Q_PROPERTY(QVariant snapshot READ snapshotValue NOTIFY snapshotChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // the French text of a failed load, empty otherwise
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(LocationStatus locationStatus READ locationStatus NOTIFY locationStatusChanged)
    Q_PROPERTY(bool usingFallbackCity READ usingFallbackCity NOTIFY usingFallbackCityChanged)

public:
    // State of the last load; Failed carries statusMessage.
    enum class Status { Failed, Idle, Loading };
    Q_ENUM(Status)
    // The location permission as last read.
    enum class LocationStatus { NotDetermined, Restricted, Denied, Authorized };
    Q_ENUM(LocationStatus)

    explicit WeatherService(QObject *parent = nullptr);

    const std::optional<WeatherSnapshot> &snapshot() const { return m_snapshot; }
    Status status() const { return m_status; }
    QString statusMessage() const { return m_statusMessage; }
    LocationStatus locationStatus() const { return m_locationStatus; }
    bool usingFallbackCity() const { return m_usingFallbackCity; }

    // Refreshes on its timer once started; later calls do nothing.
    virtual void start();
    // The demo forecast for Paris; status idle.
    virtual void applyDemo();

    void setSnapshot(const std::optional<WeatherSnapshot> &snapshot);
    // `message` is kept only with Status::Failed.
    void setStatus(Status status, const QString &message = {});
    void setLocationStatus(LocationStatus status);
    void setUsingFallbackCity(bool fallback);

signals:
    void snapshotChanged();
    void statusChanged();
    void locationStatusChanged();
    void usingFallbackCityChanged();
    // After any published property changed.
    void changed();

private:
    QVariant snapshotValue() const;

    std::optional<WeatherSnapshot> m_snapshot;
    Status m_status = Status::Idle;
    QString m_statusMessage;
    LocationStatus m_locationStatus = LocationStatus::NotDetermined;
    bool m_usingFallbackCity = false;
    bool m_started = false;
};
