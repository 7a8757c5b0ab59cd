// The forecast answer from any bytes: either refused, or a snapshot that
// keeps its promises (six hours at most, from the hour in progress on; the
// day's extremes from the first day or the current temperature).

#include "services/weather/ForecastAnswer.h"

#include <QTimeZone>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QDateTime now(QDate(2026, 3, 14), QTime(13, 20), Qt::UTC);
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<WeatherSnapshot> snapshot = ForecastAnswer::decode(body, QStringLiteral("Ici"), true, now);
    if (!snapshot)
        return 0;
    if (snapshot->hours.size() > 6 || snapshot->updated != now || snapshot->place != QStringLiteral("Ici"))
        std::abort();
    for (const WeatherSnapshot::Hour &hour : snapshot->hours) {
        if (!hour.date.isValid() || !(hour.date > now.addSecs(-3600)))
            std::abort();
    }
    for (const WeatherSnapshot::Day &day : snapshot->days) {
        if (!day.date.isValid())
            std::abort();
    }
    const bool noDays = snapshot->days.isEmpty();
    const double high = noDays ? snapshot->temperature : snapshot->days.first().high;
    if (!(snapshot->high == high || (high != high && snapshot->high != snapshot->high)))
        std::abort();
    return 0;
}
