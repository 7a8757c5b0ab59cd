#include "WeatherPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/permissions/PermissionsCenter.h"
#include "services/weather/WeatherService.h"
#include "settings/panes/ConnectionRules.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;
using SettingsEnums::TemperatureUnit;
using SettingsEnums::WeatherLocationMode;

WeatherPanePresenter::WeatherPanePresenter(QObject *parent)
    : QObject(parent)
{
    setSearch({});
}

WeatherPanePresenter::~WeatherPanePresenter()
{
    // A search still waiting for its delay has nobody to show it to.
    MainQueue::shared().cancel(m_searchTask);
}

void WeatherPanePresenter::setSearch(Search search)
{
    m_search = search ? std::move(search) : Search(&WeatherService::searchCities);
}

void WeatherPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings) {
        connect(settings, &AppSettings::weatherModeChanged, this, &WeatherPanePresenter::modeChanged);
        connect(settings, &AppSettings::cityNameChanged, this, &WeatherPanePresenter::cityChanged);
        connect(settings, &AppSettings::cityNameChanged, this, &WeatherPanePresenter::locationChanged);
        connect(settings, &AppSettings::temperatureUnitChanged, this, &WeatherPanePresenter::unitChanged);
        connect(settings, &AppSettings::weatherRefreshMinutesChanged, this, &WeatherPanePresenter::refreshChanged);
    }
    emit settingsChanged();
    emit modeChanged();
    emit cityChanged();
    emit locationChanged();
    emit unitChanged();
    emit refreshChanged();
}

void WeatherPanePresenter::setWeather(WeatherService *weather)
{
    if (!Watched::replace(this, m_weather, weather))
        return;
    if (weather) {
        connect(weather, &WeatherService::locationStatusChanged, this, &WeatherPanePresenter::locationChanged);
        connect(weather, &WeatherService::usingFallbackCityChanged, this, &WeatherPanePresenter::locationChanged);
        connect(weather, &WeatherService::snapshotChanged, this, &WeatherPanePresenter::lastUpdateChanged);
        connect(weather, &WeatherService::statusChanged, this, &WeatherPanePresenter::lastUpdateChanged);
    }
    emit weatherChanged();
    emit locationChanged();
    emit lastUpdateChanged();
}

QVariantMap WeatherPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s, u"Température, conditions et prévisions heure par heure, fournies gratuitement par Open-Meteo."_s},
        {u"place"_s, u"Lieu"_s},
        {u"location"_s, u"Localisation"_s},
        {u"askLocation"_s, u"Autoriser la localisation"_s},
        {u"openLocationSettings"_s, u"Autoriser dans Paramètres…"_s},
        {u"locationGranted"_s, u"Autorisée"_s},
        {u"city"_s, u"Ville"_s},
        {u"search"_s, u"Rechercher une ville"_s},
        {u"searchPlaceholder"_s, u"Lyon, Marseille, Montréal…"_s},
        {u"displayHeader"_s, u"Affichage"_s},
        {u"lastUpdate"_s, u"Dernière mise à jour"_s},
        {u"refresh"_s, u"Actualiser"_s},
    });
}

QStringList WeatherPanePresenter::modeChoices()
{
    // In WeatherLocationMode's case order.
    return {u"Position actuelle"_s, u"Ville choisie"_s};
}

QStringList WeatherPanePresenter::unitChoices()
{
    // In TemperatureUnit's case order.
    return {u"Celsius (°C)"_s, u"Fahrenheit (°F)"_s};
}

QStringList WeatherPanePresenter::refreshChoices()
{
    return {u"Toutes les 10 min"_s, u"Toutes les 15 min"_s, u"Toutes les 30 min"_s, u"Toutes les heures"_s};
}

int WeatherPanePresenter::modeIndex() const
{
    return m_settings ? int(m_settings->weatherMode()) : 0;
}

void WeatherPanePresenter::setModeIndex(int index)
{
    if (m_settings && index >= 0 && index < modeChoices().size())
        m_settings->setWeatherMode(WeatherLocationMode(index));
}

bool WeatherPanePresenter::cityMode() const
{
    return m_settings && m_settings->weatherMode() == WeatherLocationMode::City;
}

WeatherPanePresenter::LocationState WeatherPanePresenter::locationState() const
{
    if (!m_weather)
        return LocationState::Ask;
    switch (m_weather->locationStatus()) {
    case WeatherService::LocationStatus::NotDetermined:
        return LocationState::Ask;
    case WeatherService::LocationStatus::Restricted:
    case WeatherService::LocationStatus::Denied:
        return LocationState::Settings;
    case WeatherService::LocationStatus::Authorized:
        break;
    }
    return LocationState::Granted;
}

QString WeatherPanePresenter::fallbackNote() const
{
    if (!m_weather || !m_weather->usingFallbackCity())
        return {};
    return u"Position indisponible : affichage de "_s + cityText() + u" en attendant."_s;
}

QString WeatherPanePresenter::cityText() const
{
    const QString name = m_settings ? m_settings->cityName() : QString();
    return name.isEmpty() ? u"Paris"_s : name;
}

void WeatherPanePresenter::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    scheduleSearch();
}

void WeatherPanePresenter::scheduleSearch()
{
    MainQueue::shared().cancel(m_searchTask);
    const QString query = m_query;
    const quint64 generation = ++m_searchGeneration;
    QPointer<WeatherPanePresenter> self(this);
    m_searchTask = MainQueue::shared().schedule(searchDelay, [self, query, generation] {
        if (!self)
            return;
        self->m_searchTask = 0;
        self->m_search(query, self, [self, generation](const QList<CityResult> &cities) {
            // A newer keystroke started its own search: this answer is old.
            if (self && generation == self->m_searchGeneration)
                self->setResults(cities);
        });
    });
}

void WeatherPanePresenter::setResults(const QList<CityResult> &results)
{
    if (m_results == results)
        return;
    m_results = results;
    emit resultsChanged();
}

QVariantList WeatherPanePresenter::resultValues() const
{
    QVariantList values;
    values.reserve(m_results.size());
    for (const CityResult &city : m_results)
        values.append(QVariantMap{{u"name"_s, city.name}, {u"subtitle"_s, city.subtitle()}});
    return values;
}

void WeatherPanePresenter::choose(int index)
{
    if (index >= 0 && index < m_results.size())
        choose(CityResult(m_results.at(index)));
}

void WeatherPanePresenter::choose(const CityResult &city)
{
    if (m_settings) {
        m_settings->setCityName(city.name);
        m_settings->setCityLatitude(city.latitude);
        m_settings->setCityLongitude(city.longitude);
        m_settings->setWeatherMode(WeatherLocationMode::City);
    }
    setResults({});
    setQuery({});
}

int WeatherPanePresenter::unitIndex() const
{
    return m_settings ? int(m_settings->temperatureUnit()) : 0;
}

void WeatherPanePresenter::setUnitIndex(int index)
{
    if (m_settings && index >= 0 && index < unitChoices().size())
        m_settings->setTemperatureUnit(TemperatureUnit(index));
}

int WeatherPanePresenter::refreshIndex() const
{
    if (!m_settings)
        return -1;
    const auto found = std::find(std::begin(refreshMinutes), std::end(refreshMinutes),
                                 m_settings->weatherRefreshMinutes());
    return found == std::end(refreshMinutes) ? -1 : int(found - std::begin(refreshMinutes));
}

void WeatherPanePresenter::setRefreshIndex(int index)
{
    if (m_settings && index >= 0 && index < int(std::size(refreshMinutes)))
        m_settings->setWeatherRefreshMinutes(refreshMinutes[index]);
}

QString WeatherPanePresenter::lastUpdate() const
{
    if (!m_weather)
        return u"\u2014"_s;
    if (const auto &snapshot = m_weather->snapshot())
        return ConnectionRules::weatherLine(*snapshot, {});
    if (m_weather->status() == WeatherService::Status::Failed)
        return m_weather->statusMessage();
    return u"\u2014"_s;
}

bool WeatherPanePresenter::lastUpdateFailed() const
{
    return m_weather && !m_weather->snapshot() && m_weather->status() == WeatherService::Status::Failed;
}

void WeatherPanePresenter::requestLocation()
{
    if (m_weather)
        m_weather->requestLocationPermission();
}

void WeatherPanePresenter::openLocationSettings()
{
    PermissionsCenter::openPrivacyPane(u"Privacy_LocationServices"_s);
}

void WeatherPanePresenter::refresh()
{
    if (m_weather)
        m_weather->refresh();
}
