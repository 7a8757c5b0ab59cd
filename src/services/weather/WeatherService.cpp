#include "WeatherService.h"

#include "platform/WakeWatcher.h"
#include "services/weather/GeoClueLocationSource.h"
#include "services/weather/NominatimGeocoder.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Published.h"


#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A position is named anew once it is this far from the last one named.
constexpr double placeCacheMetres = 3000;
constexpr auto locationTimeout = 12s;
constexpr auto settingsDebounce = 400ms;
constexpr auto wakeDelay = 5s;
constexpr int maxRetries = 4;

} // namespace

WeatherService::WeatherService(QObject *parent)
    : WeatherService(AppSettings::shared(), {}, parent)
{
}

WeatherService::WeatherService(AppSettings &settings, Sources sources, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_sources(std::move(sources))
{
    if (!m_sources.forecast)
        m_sources.forecast = std::make_unique<ForecastClient>();
    if (!m_sources.geocoder)
        m_sources.geocoder = std::make_unique<NominatimGeocoder>();
    if (!m_sources.location)
        m_sources.location = [] { return std::make_unique<GeoClueLocationSource>(); };
}

WeatherService::~WeatherService()
{
    MainQueue &queue = MainQueue::shared();
    queue.cancel(m_timer);
    queue.cancel(m_debounce);
    queue.cancel(m_locationTimeout);
}

MainQueue::Handle WeatherService::later(std::chrono::milliseconds delay, std::function<void()> work)
{
    QPointer<WeatherService> self(this);
    return MainQueue::shared().schedule(delay, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

LocationSource &WeatherService::locationSource()
{
    if (!m_location) {
        m_location = m_sources.location();
        connect(m_location.get(), &LocationSource::authorizationChanged, this, &WeatherService::authorizationChanged);
        connect(m_location.get(), &LocationSource::located, this,
                [this](const QGeoCoordinate &coordinate) { finishLocation(coordinate); });
        connect(m_location.get(), &LocationSource::failed, this, [this] { finishLocation(std::nullopt); });
    }
    return *m_location;
}

void WeatherService::start()
{
    if (m_started)
        return;
    m_started = true;
    setLocationStatus(LocationStatus(locationSource().authorization()));

    // Choosing a city writes its name too, so its coordinates need no watch.
    connect(&m_settings, &AppSettings::weatherModeChanged, this, &WeatherService::settingsChanged);
    connect(&m_settings, &AppSettings::cityNameChanged, this, &WeatherService::settingsChanged);
    connect(&m_settings, &AppSettings::temperatureUnitChanged, this, &WeatherService::settingsChanged);
    connect(&m_settings, &AppSettings::weatherRefreshMinutesChanged, this, &WeatherService::settingsChanged);

    m_wake = std::make_unique<WakeWatcher>(m_sources.wakeBus.value_or(QDBusConnection::systemBus()));
    connect(m_wake.get(), &WakeWatcher::woke, this, [this] { later(wakeDelay, [this] { refresh(); }); });

    schedule();
    refresh();
}

void WeatherService::settingsChanged()
{
    MainQueue::shared().cancel(m_debounce);
    m_debounce = later(settingsDebounce, [this] {
        m_debounce = 0;
        schedule();
        refresh();
    });
}

void WeatherService::schedule()
{
    MainQueue::shared().cancel(m_timer);
    const qint64 minutes = std::max<qint64>(m_settings.weatherRefreshMinutes(), 5);
    m_timer = later(std::chrono::minutes(minutes), [this] {
        // A repeating timer: the next tick is set before this one refreshes.
        schedule();
        refresh();
    });
}

void WeatherService::refresh()
{
    if (m_settings.demoMode())
        return;
    QPointer<WeatherService> self(this);
    MainQueue::shared().post([self] {
        if (self)
            self->load();
    });
}

void WeatherService::load()
{
    if (m_isLoading)
        return;
    m_isLoading = true;
    if (!m_snapshot)
        setStatus(Status::Loading);

    const double cityLatitude = m_settings.cityLatitude();
    const double cityLongitude = m_settings.cityLongitude();
    const QString cityName = m_settings.cityName().isEmpty() ? u"Paris"_s : m_settings.cityName();
    setUsingFallbackCity(false);

    if (m_settings.weatherMode() == WeatherLocationMode::City) {
        fetch(cityLatitude, cityLongitude, cityName, false);
        return;
    }
    currentLocation([this, cityLatitude, cityLongitude, cityName](std::optional<QGeoCoordinate> coordinate) {
        if (!coordinate) {
            setUsingFallbackCity(true);
            fetch(cityLatitude, cityLongitude, cityName, false);
            return;
        }
        placeName(*coordinate, [this, coordinate](std::optional<QString> name) {
            fetch(coordinate->latitude(), coordinate->longitude(), name.value_or(u"Position actuelle"_s), true);
        });
    });
}

void WeatherService::fetch(double latitude, double longitude, const QString &place, bool isCurrent)
{
    const ForecastQuery query{latitude, longitude, place, isCurrent, m_settings.temperatureUnit()};
    m_sources.forecast->fetch(query, this, [this](const ForecastClient::Result &result) { finishLoad(result); });
}

void WeatherService::finishLoad(const ForecastClient::Result &result)
{
    if (result.snapshot) {
        setSnapshot(result.snapshot);
        setStatus(Status::Idle);
        m_retryCount = 0;
    } else {
        setStatus(Status::Failed, failureMessage(result.error));
        // After 20, 40, 60 and 80 s; then only the timer, wake, settings and
        // the pages ask, until a success starts the count again.
        if (m_retryCount < maxRetries) {
            ++m_retryCount;
            later(std::chrono::seconds(20 * m_retryCount), [this] { refresh(); });
        }
    }
    m_isLoading = false;
}

QString WeatherService::failureMessage(const QString &reason)
{
    return u"Météo indisponible ("_s + reason + u")"_s;
}

void WeatherService::currentLocation(LocationDone done)
{
    LocationSource &source = locationSource();
    const LocationStatus status = LocationStatus(source.authorization());
    setLocationStatus(status);
    if (status == LocationStatus::Restricted || status == LocationStatus::Denied) {
        done(std::nullopt);
        return;
    }
    if (status == LocationStatus::NotDetermined)
        source.requestAuthorization();
    if (m_pendingLocation) {
        done(std::nullopt);
        return;
    }
    m_pendingLocation = std::move(done);
    // Undetermined: the request follows the permission (authorizationChanged).
    if (status != LocationStatus::NotDetermined)
        source.requestLocation();
    m_locationTimeout = later(locationTimeout, [this] {
        m_locationTimeout = 0;
        finishLocation(std::nullopt);
    });
}

void WeatherService::finishLocation(std::optional<QGeoCoordinate> coordinate)
{
    if (!m_pendingLocation)
        return;
    // Taken first: whatever comes later finds nothing to resume.
    LocationDone done = std::exchange(m_pendingLocation, nullptr);
    MainQueue::shared().cancel(std::exchange(m_locationTimeout, 0));
    if (coordinate && !coordinate->isValid())
        coordinate.reset();
    done(coordinate);
}

void WeatherService::authorizationChanged()
{
    const LocationStatus previous = m_locationStatus;
    const LocationStatus status = LocationStatus(locationSource().authorization());
    setLocationStatus(status);
    switch (status) {
    case LocationStatus::Restricted:
    case LocationStatus::Denied:
        finishLocation(std::nullopt);
        break;
    case LocationStatus::NotDetermined:
        break;
    case LocationStatus::Authorized:
        if (m_pendingLocation)
            locationSource().requestLocation();
        else if (status != previous && m_started)
            refresh();
        break;
    }
}

void WeatherService::requestLocationPermission()
{
    locationSource().requestAuthorization();
}

void WeatherService::placeName(const QGeoCoordinate &coordinate, NameDone done)
{
    if (m_cachedPlace && m_cachedPlace->first.distanceTo(coordinate) < placeCacheMetres) {
        done(m_cachedPlace->second);
        return;
    }
    m_sources.geocoder->placemark(coordinate, this, [this, coordinate, done](const std::optional<Placemark> &placemark) {
        if (!placemark) {
            done(std::nullopt);
            return;
        }
        const std::optional<QString> name = placemark->locality    ? placemark->locality
                                            : placemark->subAdministrativeArea ? placemark->subAdministrativeArea
                                                                               : placemark->name;
        if (name)
            m_cachedPlace = std::pair(coordinate, *name);
        done(name);
    });
}

void WeatherService::searchCities(const QString &query, QObject *context, CitySearch::Done done)
{
    CitySearch().search(query, context, std::move(done));
}

void WeatherService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    const QDateTime local = now.toLocalTime();
    const QDateTime hourStart(local.date(), QTime(local.time().hour(), 0));

    WeatherSnapshot snapshot;
    snapshot.place = QStringLiteral("Paris");
    snapshot.isCurrentLocation = true;
    snapshot.temperature = 12;
    snapshot.apparent = 10;
    snapshot.code = 2;
    snapshot.isDay = true;
    snapshot.high = 14;
    snapshot.low = 8;
    snapshot.humidity = 72;
    snapshot.wind = 14;
    snapshot.updated = now;

    const double hourTemperatures[] = {12, 12, 11, 10, 9, 9};
    const int hourCodes[] = {2, 2, 3, 61, 61, 3};
    const bool hourIsDay[] = {true, true, true, false, false, false};
    const int precipitation[] = {0, 5, 20, 60, 70, 30};
    for (int i = 0; i < 6; ++i)
        snapshot.hours.append(
            {hourStart.addSecs(3600 * i), hourTemperatures[i], hourCodes[i], hourIsDay[i], precipitation[i]});

    const int dayCodes[] = {2, 61, 3, 0, 80};
    const double highs[] = {14, 11, 12, 15, 13};
    const double lows[] = {8, 7, 6, 7, 9};
    for (int i = 0; i < 5; ++i)
        snapshot.days.append({local.addDays(i), dayCodes[i], highs[i], lows[i]});

    setSnapshot(snapshot);
    setStatus(Status::Idle);
}

void WeatherService::setSnapshot(const std::optional<WeatherSnapshot> &snapshot)
{
    if (!Published::update(m_snapshot, snapshot))
        return;
    emit snapshotChanged();
    emit changed();
}

void WeatherService::setStatus(Status status, const QString &message)
{
    const QString kept = status == Status::Failed ? message : QString();
    if (m_status == status && m_statusMessage == kept)
        return;
    m_status = status;
    m_statusMessage = kept;
    emit statusChanged();
    emit changed();
}

void WeatherService::setLocationStatus(LocationStatus status)
{
    if (!Published::update(m_locationStatus, status))
        return;
    emit locationStatusChanged();
    emit changed();
}

void WeatherService::setUsingFallbackCity(bool fallback)
{
    if (!Published::update(m_usingFallbackCity, fallback))
        return;
    emit usingFallbackCityChanged();
    emit changed();
}

QVariant WeatherService::snapshotValue() const
{
    return Published::toVariant(m_snapshot);
}
