// The city search answer from any bytes: either refused, or places whose
// texts can all be shown.

#include "services/weather/CitySearchAnswer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<CityResult>> cities = CitySearchAnswer::decode(body);
    if (!cities)
        return 0;
    for (const CityResult &city : *cities) {
        const QString subtitle = city.subtitle();
        if (!city.admin1 && !city.country && !subtitle.isEmpty())
            std::abort();
        (void)qHash(city);
    }
    return 0;
}
