#include "CitySearchAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// A text that may be missing or null; `ok` is false for another type.
bool optionalText(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<CityResult> city(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1StringView("id"));
    const QJsonValue name = object.value(QLatin1StringView("name"));
    const QJsonValue latitude = object.value(QLatin1StringView("latitude"));
    const QJsonValue longitude = object.value(QLatin1StringView("longitude"));
    if (!id.isDouble() || !name.isString() || !latitude.isDouble() || !longitude.isDouble())
        return std::nullopt;
    const double idNumber = id.toDouble();
    if (std::floor(idNumber) != idNumber || idNumber < std::numeric_limits<int>::min()
        || idNumber > std::numeric_limits<int>::max())
        return std::nullopt;

    CityResult result;
    result.id = int(idNumber);
    result.name = name.toString();
    result.latitude = latitude.toDouble();
    result.longitude = longitude.toDouble();
    if (!optionalText(object, QLatin1StringView("country"), result.country)
        || !optionalText(object, QLatin1StringView("admin1"), result.admin1))
        return std::nullopt;
    return result;
}

} // namespace

namespace CitySearchAnswer {

std::optional<QList<CityResult>> decode(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue results = document.object().value(QLatin1StringView("results"));
    if (results.isUndefined() || results.isNull())
        return QList<CityResult>();
    if (!results.isArray())
        return std::nullopt;
    QList<CityResult> cities;
    for (const QJsonValue &entry : results.toArray()) {
        const std::optional<CityResult> found = city(entry);
        if (!found)
            return std::nullopt;
        cities.append(*found);
    }
    return cities;
}

} // namespace CitySearchAnswer
