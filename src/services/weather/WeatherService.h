#pragma once

#include "services/weather/CitySearch.h"
#include "services/weather/ForecastClient.h"
#include "services/weather/LocationSource.h"
#include "services/weather/ReverseGeocoder.h"
#include "services/weather/WeatherSnapshot.h"
#include "shared/MainQueue.h"

#include <QDBusConnection>
#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class WakeWatcher;

// The weather of the current location or of the chosen city, kept up to
// date: on its timer, on waking from sleep, when the weather settings change
// and on demand. Falls back to the chosen city when no position comes, names
// positions with a small cache, and retries a failed load a few times.
// Lives on the main thread.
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

    // What the service talks to; those left empty are the real ones.
    struct Sources {
        std::unique_ptr<ForecastClient> forecast;
        std::unique_ptr<ReverseGeocoder> geocoder;
        // Made on first use of the location.
        std::function<std::unique_ptr<LocationSource>()> location;
        // The bus whose logind announces waking from sleep; none: the
        // system bus.
        std::optional<QDBusConnection> wakeBus;
    };

    // On AppSettings::shared(), with the real sources.
    explicit WeatherService(QObject *parent = nullptr);
    WeatherService(AppSettings &settings, Sources sources, QObject *parent = nullptr);
    ~WeatherService() override;

    const std::optional<WeatherSnapshot> &snapshot() const { return m_snapshot; }
    Status status() const { return m_status; }
    QString statusMessage() const { return m_statusMessage; }
    LocationStatus locationStatus() const { return m_locationStatus; }
    bool usingFallbackCity() const { return m_usingFallbackCity; }

    // Refreshes on its timer, on wake and on settings changes from now on;
    // later calls do nothing.
    virtual void start();
    // A new load on a later turn; nothing in demo mode, and dropped when a
    // load is running then.
    Q_INVOKABLE void refresh();
    // The demo forecast for Paris; status idle.
    virtual void applyDemo();
    // Asks for permission to use the location (the settings panes' button).
    Q_INVOKABLE void requestLocationPermission();

    // Cities matching `query` for the city choice (see CitySearch::search):
    // an empty list for a query under two characters or any failure.
    static void searchCities(const QString &query, QObject *context, CitySearch::Done done);

    // "Météo indisponible (" + reason + ")".
    static QString failureMessage(const QString &reason);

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
    using LocationDone = std::function<void(std::optional<QGeoCoordinate>)>;
    using NameDone = std::function<void(std::optional<QString>)>;

    QVariant snapshotValue() const;
    LocationSource &locationSource();
    void settingsChanged();
    void schedule();
    void load();
    void fetch(double latitude, double longitude, const QString &place, bool isCurrent);
    void finishLoad(const ForecastClient::Result &result);
    void currentLocation(LocationDone done);
    void finishLocation(std::optional<QGeoCoordinate> coordinate);
    void authorizationChanged();
    void placeName(const QGeoCoordinate &coordinate, NameDone done);
    // Runs `work` after `delay` on the main queue while this service lives.
    MainQueue::Handle later(std::chrono::milliseconds delay, std::function<void()> work);

    AppSettings &m_settings;
    Sources m_sources;
    std::unique_ptr<LocationSource> m_location;
    std::unique_ptr<WakeWatcher> m_wake;

    std::optional<WeatherSnapshot> m_snapshot;
    Status m_status = Status::Idle;
    QString m_statusMessage;
    LocationStatus m_locationStatus = LocationStatus::NotDetermined;
    bool m_usingFallbackCity = false;

    bool m_started = false;
    bool m_isLoading = false;
    int m_retryCount = 0;
    LocationDone m_pendingLocation;
    MainQueue::Handle m_locationTimeout = 0;
    MainQueue::Handle m_timer = 0;
    MainQueue::Handle m_debounce = 0;
    std::optional<std::pair<QGeoCoordinate, QString>> m_cachedPlace;
};
