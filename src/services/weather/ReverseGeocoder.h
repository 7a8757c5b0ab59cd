#pragma once

#include "services/weather/Placemark.h"

#include <QGeoCoordinate>

#include <functional>
#include <optional>

class QObject;

// Names a position. Any failure gives no placemark.
class ReverseGeocoder
{
public:
    using Done = std::function<void(const std::optional<Placemark> &placemark)>;

    virtual ~ReverseGeocoder() = default;

    // `done` runs once, later, on the main thread, unless `context` is gone.
    virtual void placemark(const QGeoCoordinate &coordinate, QObject *context, Done done) = 0;
};
