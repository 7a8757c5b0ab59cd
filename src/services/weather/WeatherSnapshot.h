#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// One coming hour of a forecast.
struct WeatherHour
{
    Q_GADGET
    QML_VALUE_TYPE(weatherHour)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(double temperature MEMBER temperature)
    Q_PROPERTY(int code MEMBER code)
    Q_PROPERTY(bool isDay MEMBER isDay)
    // null when the forecast gives none
    Q_PROPERTY(QVariant precipitation READ precipitationValue)

public:
    // Start of the hour.
    QDateTime date;
    double temperature = 0;
    // WMO weather code.
    int code = 0;
    bool isDay = true;
    // Probability of precipitation in percent.
    std::optional<int> precipitation;

    bool operator==(const WeatherHour &) const = default;
    QVariant precipitationValue() const { return precipitation ? QVariant(*precipitation) : QVariant(); }
};

// One day of a forecast.
struct WeatherDay
{
    Q_GADGET
    QML_VALUE_TYPE(weatherDay)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(int code MEMBER code)
    Q_PROPERTY(double high MEMBER high)
    Q_PROPERTY(double low MEMBER low)

public:
    // Midnight that begins the day in the place's time zone.
    QDateTime date;
    int code = 0;
    double high = 0;
    double low = 0;

    bool operator==(const WeatherDay &) const = default;
};

// The weather of one place at one moment.
struct WeatherSnapshot
{
    Q_GADGET
    QML_VALUE_TYPE(weatherSnapshot)
    Q_PROPERTY(QString place MEMBER place)
    Q_PROPERTY(bool isCurrentLocation MEMBER isCurrentLocation)
    Q_PROPERTY(double temperature MEMBER temperature)
    Q_PROPERTY(double apparent MEMBER apparent)
    Q_PROPERTY(int code MEMBER code)
    Q_PROPERTY(bool isDay MEMBER isDay)
    Q_PROPERTY(double high MEMBER high)
    Q_PROPERTY(double low MEMBER low)
    // null when the forecast gives none
    Q_PROPERTY(QVariant humidity READ humidityValue)
    Q_PROPERTY(QVariant wind READ windValue)
    Q_PROPERTY(QVariantList hours READ hourValues)
    Q_PROPERTY(QVariantList days READ dayValues)
    Q_PROPERTY(QDateTime updated MEMBER updated)

public:
    using Hour = WeatherHour;
    using Day = WeatherDay;

    QString place;
    bool isCurrentLocation = false;
    // In the unit of the temperature setting.
    double temperature = 0;
    double apparent = 0;
    // WMO weather code.
    int code = 0;
    bool isDay = true;
    double high = 0;
    double low = 0;
    // Percent.
    std::optional<int> humidity;
    std::optional<double> wind;
    // At most six coming hours.
    QList<Hour> hours;
    QList<Day> days;
    QDateTime updated;

    bool operator==(const WeatherSnapshot &) const = default;

    QVariant humidityValue() const { return humidity ? QVariant(*humidity) : QVariant(); }
    QVariant windValue() const { return wind ? QVariant(*wind) : QVariant(); }
    QVariantList hourValues() const;
    QVariantList dayValues() const;

    // A temperature as whole degrees, halves away from zero (never "-0");
    // none for a value no air on Earth has in either unit (a broken or lying
    // server's), which is then shown as missing.
    static std::optional<qint64> wholeDegrees(double temperature);
};

Q_DECLARE_METATYPE(WeatherHour)
Q_DECLARE_METATYPE(WeatherDay)
Q_DECLARE_METATYPE(WeatherSnapshot)
