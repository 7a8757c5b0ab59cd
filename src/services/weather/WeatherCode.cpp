#include "WeatherCode.h"

using namespace Qt::StringLiterals;

QString WeatherCode::symbol(int code, bool isDay)
{
    switch (code) {
    case 0:
        return isDay ? u"sun.max.fill"_s : u"moon.stars.fill"_s;
    case 1:
        return isDay ? u"sun.max.fill"_s : u"moon.fill"_s;
    case 2:
        return isDay ? u"cloud.sun.fill"_s : u"cloud.moon.fill"_s;
    case 45:
    case 48:
        return u"cloud.fog.fill"_s;
    case 51:
    case 53:
    case 55:
        return u"cloud.drizzle.fill"_s;
    case 56:
    case 57:
    case 66:
    case 67:
        return u"cloud.sleet.fill"_s;
    case 61:
    case 63:
        return u"cloud.rain.fill"_s;
    case 65:
    case 82:
        return u"cloud.heavyrain.fill"_s;
    case 71:
    case 73:
    case 75:
    case 77:
    case 85:
    case 86:
        return u"cloud.snow.fill"_s;
    case 80:
    case 81:
        return isDay ? u"cloud.sun.rain.fill"_s : u"cloud.moon.rain.fill"_s;
    case 95:
        return u"cloud.bolt.rain.fill"_s;
    case 96:
    case 99:
        return u"cloud.hail.fill"_s;
    default:
        // 3 (overcast) and every code no row names.
        return u"cloud.fill"_s;
    }
}

QString WeatherCode::label(int code)
{
    switch (code) {
    case 0:
        return u"Ciel dégagé"_s;
    case 1:
        return u"Plutôt dégagé"_s;
    case 2:
        return u"Partiellement nuageux"_s;
    case 3:
        return u"Couvert"_s;
    case 45:
    case 48:
        return u"Brouillard"_s;
    case 51:
    case 53:
    case 55:
        return u"Bruine"_s;
    case 56:
    case 57:
        return u"Bruine verglaçante"_s;
    case 61:
        return u"Pluie faible"_s;
    case 63:
        return u"Pluie"_s;
    case 65:
        return u"Forte pluie"_s;
    case 66:
    case 67:
        return u"Pluie verglaçante"_s;
    case 71:
        return u"Neige faible"_s;
    case 73:
        return u"Neige"_s;
    case 75:
        return u"Forte neige"_s;
    case 77:
        return u"Grains de neige"_s;
    case 80:
    case 81:
        return u"Averses"_s;
    case 82:
        return u"Fortes averses"_s;
    case 85:
    case 86:
        return u"Averses de neige"_s;
    case 95:
        return u"Orage"_s;
    case 96:
    case 99:
        return u"Orage et grêle"_s;
    default:
        return u"—"_s;
    }
}

std::array<QColor, 2> WeatherCode::gradient(int code, bool isDay)
{
    if (!isDay) {
        if (code == 0 || code == 1)
            return {QColor(11, 21, 52), QColor(42, 59, 107)};
        return {QColor(26, 33, 51), QColor(58, 68, 89)};
    }
    if (code == 0 || code == 1)
        return {QColor(46, 125, 225), QColor(105, 177, 242)};
    if (code == 2)
        return {QColor(63, 120, 184), QColor(127, 169, 214)};
    if (code == 3 || code == 45 || code == 48)
        return {QColor(86, 103, 125), QColor(134, 149, 168)};
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return {QColor(111, 129, 153), QColor(169, 183, 201)};
    if (code >= 95 && code <= 99)
        return {QColor(47, 54, 70), QColor(88, 98, 122)};
    return {QColor(74, 90, 112), QColor(118, 133, 154)};
}

QVariantList WeatherCode::gradientColors(int code, bool isDay)
{
    const auto colours = gradient(code, isDay);
    return {QVariant::fromValue(colours[0]), QVariant::fromValue(colours[1])};
}

WeatherCode *WeatherCode::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new WeatherCode;
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}
