#pragma once

#include "services/weather/WeatherSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The forecast service's JSON answer turned into a snapshot. The answer is
// outside input: a missing required key or a value of the wrong type makes
// the whole answer unusable; single hours or days that cannot be used (an
// unreadable time, a null value) are skipped.
namespace ForecastAnswer {

// The snapshot of `body` for `place`, made at `now` (also its `updated`):
// at most six hours, from the hour in progress on, and every usable day.
// Times are local times of the place, read in the zone of the answer's
// utc_offset_seconds. Nothing when the body is not a forecast.
std::optional<WeatherSnapshot> decode(const QByteArray &body, const QString &place, bool isCurrentLocation,
                                      const QDateTime &now);

} // namespace ForecastAnswer
