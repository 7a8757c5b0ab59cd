#include "CityResult.h"

#include <QHashFunctions>
#include <QStringList>

QString CityResult::subtitle() const
{
    QStringList parts;
    if (admin1)
        parts.append(*admin1);
    if (country)
        parts.append(*country);
    return parts.join(QStringLiteral(", "));
}

size_t qHash(const CityResult &city, size_t seed)
{
    // Absent and empty optional texts hash apart.
    return qHashMulti(seed, city.id, city.name, city.latitude, city.longitude, city.country.has_value(),
                      city.country.value_or(QString()), city.admin1.has_value(), city.admin1.value_or(QString()));
}
