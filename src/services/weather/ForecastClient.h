#pragma once

#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherSnapshot.h"
#include "shared/Network.h"
#include "shared/SettingsEnums.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;
class QObject;

// What the forecast is asked for.
struct ForecastQuery
{
    // Degrees.
    double latitude = 0;
    double longitude = 0;
    // Copied into the snapshot.
    QString place;
    bool isCurrentLocation = false;
    TemperatureUnit unit = TemperatureUnit::Celsius;

    bool operator==(const ForecastQuery &) const = default;
};

// Fetches the forecast of one place from Open-Meteo and turns the answer into
// a snapshot. Keeps no state: every fetch is one request. Tests subclass it
// to answer without a network.
class ForecastClient
{
public:
    // A new snapshot, or the reason there is none as a short French text
    // (never the address, which would carry the user's position).
    struct Result {
        std::optional<WeatherSnapshot> snapshot;
        QString error;
    };
    using Done = std::function<void(const Result &result)>;

    // `timeouts`: how long a fetch may take (tests shorten them).
    explicit ForecastClient(QUrl host = WeatherHosts::forecast(), Network::Timeouts timeouts = {});
    virtual ~ForecastClient();

    // Sends the request (main thread) and reads the answer off the main
    // thread; `done` runs once on the main thread, unless `context` is gone
    // by then.
    virtual void fetch(const ForecastQuery &query, QObject *context, Done done);

    // host + /v1/forecast + the query, numbers written with a point whatever
    // the locale.
    // A forecast of five days is some 20 KB: an answer larger than this is
    // not read (a lying server's), so it never fills the memory.
    static constexpr qint64 maximumBody = 2 * 1024 * 1024;

    static QUrl address(const QUrl &host, const ForecastQuery &query);
    // Why `reply` brought no answer to read, or empty when it did (status 200
    // or no HTTP status at all).
    static QString failureText(const QNetworkReply &reply);

private:
    QUrl m_host;
    Network::Timeouts m_timeouts;
};
