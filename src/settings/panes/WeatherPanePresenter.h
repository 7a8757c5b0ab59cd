#pragma once

#include "services/weather/CityResult.h"
#include "shared/MainQueue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <chrono>
#include <functional>

class AppSettings;
class WeatherService;

// The weather pane: where the forecast is for, the location permission, the
// city search, the unit and the refresh interval, the last update. Writes
// the settings; the weather service follows them by itself.
class WeatherPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(WeatherService *weather READ weather WRITE setWeather NOTIFY weatherChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QStringList modeChoices READ modeChoices CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex WRITE setModeIndex NOTIFY modeChanged)
    Q_PROPERTY(bool cityMode READ cityMode NOTIFY modeChanged)
    // The value of the location row.
    Q_PROPERTY(LocationState locationState READ locationState NOTIFY locationChanged)
    // Shown under the location row; empty when hidden.
    Q_PROPERTY(QString fallbackNote READ fallbackNote NOTIFY locationChanged)
    Q_PROPERTY(QString cityText READ cityText NOTIFY cityChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // {name, subtitle} of the cities found by the last completed search.
    Q_PROPERTY(QVariantList results READ resultValues NOTIFY resultsChanged)
    Q_PROPERTY(QStringList unitChoices READ unitChoices CONSTANT)
    Q_PROPERTY(int unitIndex READ unitIndex WRITE setUnitIndex NOTIFY unitChanged)
    Q_PROPERTY(QStringList refreshChoices READ refreshChoices CONSTANT)
    Q_PROPERTY(int refreshIndex READ refreshIndex WRITE setRefreshIndex NOTIFY refreshChanged)
    Q_PROPERTY(QString lastUpdate READ lastUpdate NOTIFY lastUpdateChanged)
    // The last update shows a failure (drawn in red).
    Q_PROPERTY(bool lastUpdateFailed READ lastUpdateFailed NOTIFY lastUpdateChanged)

public:
    // Ask for the position, send to the desktop's settings, or show it granted.
    enum class LocationState { Ask, Settings, Granted };
    Q_ENUM(LocationState)

    using Search = std::function<void(const QString &query, QObject *context,
                                      std::function<void(const QList<CityResult> &)> done)>;

    static constexpr std::chrono::milliseconds searchDelay{350};
    // The refresh choices, in minutes, in the picker's order.
    static constexpr int refreshMinutes[] = {10, 15, 30, 60};

    explicit WeatherPanePresenter(QObject *parent = nullptr);
    ~WeatherPanePresenter() override;

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    WeatherService *weather() const { return m_weather; }
    void setWeather(WeatherService *weather);
    // The city search (the weather service's by default; tests record).
    void setSearch(Search search);

    static QVariantMap texts();
    static QStringList modeChoices();
    static QStringList unitChoices();
    static QStringList refreshChoices();

    int modeIndex() const;
    void setModeIndex(int index);
    bool cityMode() const;
    LocationState locationState() const;
    QString fallbackNote() const;
    // cityName, or "Paris" when it is empty.
    QString cityText() const;
    QString query() const { return m_query; }
    // A change schedules a search of the new text.
    void setQuery(const QString &query);
    const QList<CityResult> &results() const { return m_results; }
    int unitIndex() const;
    void setUnitIndex(int index);
    int refreshIndex() const;
    void setRefreshIndex(int index);
    QString lastUpdate() const;
    bool lastUpdateFailed() const;

    // Searches the query 350 ms after its last change; a newer change
    // cancels the pending search, and the answer of a search it overtook is
    // dropped.
    void scheduleSearch();
    // Takes the city `index` of the results: its name and place, the city
    // mode; empties the results and the search field.
    Q_INVOKABLE void choose(int index);
    void choose(const CityResult &city);
    Q_INVOKABLE void requestLocation();
    Q_INVOKABLE void openLocationSettings();
    Q_INVOKABLE void refresh();

signals:
    void settingsChanged();
    void weatherChanged();
    void modeChanged();
    void locationChanged();
    void cityChanged();
    void queryChanged();
    void resultsChanged();
    void unitChanged();
    void refreshChanged();
    void lastUpdateChanged();

private:
    QVariantList resultValues() const;
    void setResults(const QList<CityResult> &results);

    QPointer<AppSettings> m_settings;
    QPointer<WeatherService> m_weather;
    Search m_search;
    QString m_query;
    QList<CityResult> m_results;
    MainQueue::Handle m_searchTask = 0;
    // Counts the searches started; only the newest one's answer is kept.
    quint64 m_searchGeneration = 0;
};
