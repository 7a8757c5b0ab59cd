// The reverse-geocoding answer from any bytes: either refused (not a JSON
// object, or an error answer), or a placemark whose every name is a text
// that can be shown.

#include "services/weather/NominatimGeocoder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Placemark> placemark = NominatimGeocoder::decode(body);
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const bool refused = !document.isObject() || document.object().contains(QLatin1StringView("error"));
    if (refused != !placemark)
        std::abort();
    if (!placemark)
        return 0;
    for (const std::optional<QString> &name : {placemark->locality, placemark->subAdministrativeArea, placemark->name}) {
        if (name && name->isEmpty())
            std::abort();
    }
    return 0;
}
