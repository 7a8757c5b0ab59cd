#include "ForecastAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// A key of the answer: missing, null, or a value. `ok` is false when the
// value has the wrong type, which makes the whole answer unusable.
template<typename T>
struct Field {
    bool ok = true;
    std::optional<T> value;
};

// JSON numbers are doubles; an integer field takes only whole numbers that fit.
std::optional<int> asInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

std::optional<double> asDouble(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

template<typename T>
std::optional<T> as(const QJsonValue &value);
template<>
std::optional<int> as<int>(const QJsonValue &value) { return asInt(value); }
template<>
std::optional<double> as<double>(const QJsonValue &value) { return asDouble(value); }

// A scalar that may be missing or null.
template<typename T>
Field<T> optionalScalar(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    const std::optional<T> read = as<T>(value);
    return {read.has_value(), read};
}

// An array whose entries are of type T or null (absent in the result).
template<typename T>
struct Column {
    bool ok = true;
    bool present = false;
    QList<std::optional<T>> values;

    // Entries beyond the end count as missing.
    std::optional<T> at(qsizetype i) const { return i < values.size() ? values.at(i) : std::nullopt; }
};

template<typename T>
Column<T> column(const QJsonObject &object, QLatin1StringView key, bool required)
{
    Column<T> result;
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || (!required && value.isNull())) {
        result.ok = !required;
        return result;
    }
    if (!value.isArray()) {
        result.ok = false;
        return result;
    }
    result.present = true;
    const QJsonArray array = value.toArray();
    result.values.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (entry.isNull()) {
            result.values.append(std::nullopt);
            continue;
        }
        const std::optional<T> read = as<T>(entry);
        if (!read) {
            result.ok = false;
            return result;
        }
        result.values.append(read);
    }
    return result;
}

// An array of strings, none of them null.
std::optional<QStringList> times(const QJsonObject &object)
{
    const QJsonValue value = object.value(QLatin1StringView("time"));
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        list.append(entry.toString());
    }
    return list;
}

// "yyyy-MM-dd'T'HH:mm" or "yyyy-MM-dd" exactly, in `zone`.
QDateTime parseTime(const QString &text, const QTimeZone &zone, bool withTime)
{
    static const QRegularExpression hourPattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})$"));
    static const QRegularExpression dayPattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = (withTime ? hourPattern : dayPattern).match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(match.capturedView(1).toInt(), match.capturedView(2).toInt(), match.capturedView(3).toInt());
    const QTime time = withTime ? QTime(match.capturedView(4).toInt(), match.capturedView(5).toInt()) : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, zone);
}

} // namespace

namespace ForecastAnswer {

std::optional<WeatherSnapshot> decode(const QByteArray &body, const QString &place, bool isCurrentLocation,
                                      const QDateTime &now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    const std::optional<int> offset = asInt(root.value(QLatin1StringView("utc_offset_seconds")));
    const QJsonValue currentValue = root.value(QLatin1StringView("current"));
    const QJsonValue hourlyValue = root.value(QLatin1StringView("hourly"));
    const QJsonValue dailyValue = root.value(QLatin1StringView("daily"));
    if (!offset || !currentValue.isObject() || !hourlyValue.isObject() || !dailyValue.isObject())
        return std::nullopt;

    // current
    const QJsonObject current = currentValue.toObject();
    const std::optional<double> temperature = asDouble(current.value(QLatin1StringView("temperature_2m")));
    const std::optional<int> code = asInt(current.value(QLatin1StringView("weather_code")));
    const std::optional<int> isDay = asInt(current.value(QLatin1StringView("is_day")));
    const Field<double> apparent = optionalScalar<double>(current, QLatin1StringView("apparent_temperature"));
    const Field<double> humidity = optionalScalar<double>(current, QLatin1StringView("relative_humidity_2m"));
    const Field<double> wind = optionalScalar<double>(current, QLatin1StringView("wind_speed_10m"));
    if (!temperature || !code || !isDay || !apparent.ok || !humidity.ok || !wind.ok)
        return std::nullopt;

    // hourly
    const QJsonObject hourly = hourlyValue.toObject();
    const std::optional<QStringList> hourTimes = times(hourly);
    const auto hourTemperatures = column<double>(hourly, QLatin1StringView("temperature_2m"), true);
    const auto hourCodes = column<int>(hourly, QLatin1StringView("weather_code"), true);
    const auto hourIsDay = column<int>(hourly, QLatin1StringView("is_day"), true);
    const auto hourRain = column<int>(hourly, QLatin1StringView("precipitation_probability"), false);
    if (!hourTimes || !hourTemperatures.ok || !hourCodes.ok || !hourIsDay.ok || !hourRain.ok)
        return std::nullopt;

    // daily
    const QJsonObject daily = dailyValue.toObject();
    const std::optional<QStringList> dayTimes = times(daily);
    const auto dayCodes = column<int>(daily, QLatin1StringView("weather_code"), true);
    const auto dayHighs = column<double>(daily, QLatin1StringView("temperature_2m_max"), true);
    const auto dayLows = column<double>(daily, QLatin1StringView("temperature_2m_min"), true);
    if (!dayTimes || !dayCodes.ok || !dayHighs.ok || !dayLows.ok)
        return std::nullopt;

    // The place's zone; an offset that no zone has falls back to ours.
    QTimeZone zone(*offset);
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();

    WeatherSnapshot snapshot;
    snapshot.place = place;
    snapshot.isCurrentLocation = isCurrentLocation;
    snapshot.temperature = *temperature;
    snapshot.apparent = apparent.value.value_or(*temperature);
    snapshot.code = *code;
    snapshot.isDay = *isDay == 1;
    if (humidity.value) {
        // Halves away from zero; a value no percentage can have counts as none.
        const double rounded = std::round(*humidity.value);
        if (rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max())
            snapshot.humidity = int(rounded);
    }
    snapshot.wind = wind.value;
    snapshot.updated = now;

    // From the hour in progress (begun less than an hour ago) on, six at most.
    const QDateTime earliest = now.addSecs(-3600);
    for (qsizetype i = 0; i < hourTimes->size() && snapshot.hours.size() < 6; ++i) {
        const QDateTime date = parseTime(hourTimes->at(i), zone, true);
        if (!date.isValid() || !(date > earliest))
            continue;
        const std::optional<double> hourTemperature = hourTemperatures.at(i);
        const std::optional<int> hourCode = hourCodes.at(i);
        if (!hourTemperature || !hourCode)
            continue;
        const std::optional<int> day = hourIsDay.at(i);
        snapshot.hours.append({date, *hourTemperature, *hourCode, !day || *day == 1, hourRain.at(i)});
    }

    for (qsizetype i = 0; i < dayTimes->size(); ++i) {
        const QDateTime date = parseTime(dayTimes->at(i), zone, false);
        const std::optional<int> dayCode = dayCodes.at(i);
        const std::optional<double> high = dayHighs.at(i);
        const std::optional<double> low = dayLows.at(i);
        if (!date.isValid() || !dayCode || !high || !low)
            continue;
        snapshot.days.append({date, *dayCode, *high, *low});
    }

    snapshot.high = snapshot.days.isEmpty() ? snapshot.temperature : snapshot.days.first().high;
    snapshot.low = snapshot.days.isEmpty() ? snapshot.temperature : snapshot.days.first().low;
    return snapshot;
}

} // namespace ForecastAnswer
