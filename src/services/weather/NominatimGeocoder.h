#pragma once

#include "services/weather/ReverseGeocoder.h"
#include "services/weather/WeatherHosts.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

// Place names from OpenStreetMap's Nominatim (reverse, town level, in
// French), as its usage policy asks: a User-Agent naming the program and at
// most one request a second (later requests wait their turn).
class NominatimGeocoder final : public ReverseGeocoder
{
public:
    explicit NominatimGeocoder(QUrl host = WeatherHosts::placeNames());

    void placemark(const QGeoCoordinate &coordinate, QObject *context, Done done) override;

    static QUrl address(const QUrl &host, const QGeoCoordinate &coordinate);
    // The placemark of a jsonv2 answer; none for an error answer or another body.
    static std::optional<Placemark> decode(const QByteArray &body);

private:
    QUrl m_host;
    // No request leaves before this moment.
    QDateTime m_nextAllowed;
};
