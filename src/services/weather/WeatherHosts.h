#pragma once

#include <QUrl>

// The web services the weather asks, in one place: the forecast and the city
// search of Open-Meteo, and OpenStreetMap's Nominatim for place names. Each
// client takes its host at creation, so tests point it at a local server.
struct WeatherHosts
{
    // Forecasts, path /v1/forecast.
    static QUrl forecast() { return QUrl(QStringLiteral("https://api.open-meteo.com")); }
    // City search, path /v1/search.
    static QUrl geocoding() { return QUrl(QStringLiteral("https://geocoding-api.open-meteo.com")); }
    // Names of positions, path /reverse.
    static QUrl placeNames() { return QUrl(QStringLiteral("https://nominatim.openstreetmap.org")); }
};
