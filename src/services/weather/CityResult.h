#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

// A place found by the city search.
struct CityResult
{
    Q_GADGET
    QML_VALUE_TYPE(cityResult)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double latitude MEMBER latitude)
    Q_PROPERTY(double longitude MEMBER longitude)
    Q_PROPERTY(QString country READ countryText)
    Q_PROPERTY(QString admin1 READ admin1Text)
    Q_PROPERTY(QString subtitle READ subtitle)

public:
    // The search service's identifier of the place.
    int id = 0;
    // In French where the service has it.
    QString name;
    // Degrees.
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> country;
    // First-level administrative area (region, state).
    std::optional<QString> admin1;

    bool operator==(const CityResult &) const = default;

    // The present values of admin1 and country, in that order, joined with
    // ", "; empty when both are absent.
    QString subtitle() const;

    QString countryText() const { return country.value_or(QString()); }
    QString admin1Text() const { return admin1.value_or(QString()); }
};

size_t qHash(const CityResult &city, size_t seed = 0);

Q_DECLARE_METATYPE(CityResult)
