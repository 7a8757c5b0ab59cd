#pragma once

#include "services/weather/CityResult.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The city search service's JSON answer: an object whose optional "results"
// holds the places found. Outside input: one place with a missing required
// key or a value of the wrong type makes the whole answer unusable.
namespace CitySearchAnswer {

// The places of `body` in the service's order (none when "results" is
// missing or null); nothing when the body is not such an answer.
std::optional<QList<CityResult>> decode(const QByteArray &body);

} // namespace CitySearchAnswer
