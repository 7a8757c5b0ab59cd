#pragma once

#include "services/weather/CityResult.h"
#include "services/weather/WeatherHosts.h"
#include "shared/Network.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Finds cities by name with Open-Meteo's geocoding service, for the city
// choice of the weather settings. Never fails towards its caller: a query too
// short to search, a network failure or an unreadable answer all give an
// empty list.
class CitySearch
{
public:
    using Done = std::function<void(const QList<CityResult> &cities)>;

    // `timeouts`: how long a search may take (tests shorten them).
    explicit CitySearch(QUrl host = WeatherHosts::geocoding(), Network::Timeouts timeouts = {});
    virtual ~CitySearch();

    // Searches `query` (trimmed; at least two characters) and hands at most
    // six places, in the service's order, to `done` on the main thread,
    // always later, never within the call; nothing when `context` is gone.
    virtual void search(const QString &query, QObject *context, Done done);

    // The query as sent: without white space and line breaks at both ends.
    static QString trimmedQuery(const QString &query);
    // Whether a trimmed query has at least two characters as a reader counts
    // them (a letter with its combining accent is one).
    static bool isSearchable(const QString &trimmed);
    // host + /v1/search + the query, `name` percent-encoded.
    static QUrl address(const QUrl &host, const QString &trimmed);

private:
    QUrl m_host;
    Network::Timeouts m_timeouts;
};
