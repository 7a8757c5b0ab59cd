#include "WeatherSnapshot.h"

#include "shared/Published.h"

#include <cmath>

QVariantList WeatherSnapshot::hourValues() const
{
    return Published::toVariantList(hours);
}

QVariantList WeatherSnapshot::dayValues() const
{
    return Published::toVariantList(days);
}

std::optional<qint64> WeatherSnapshot::wholeDegrees(double temperature)
{
    // Records are -89 °C and 57 °C (-128 °F and 135 °F).
    constexpr double plausible = 200;
    if (!std::isfinite(temperature) || std::abs(temperature) > plausible)
        return std::nullopt;
    const double rounded = std::round(temperature);
    return rounded == 0 ? 0 : qint64(rounded);
}
