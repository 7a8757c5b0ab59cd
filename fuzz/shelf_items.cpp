// The shelf's stored list: any bytes decode to a list or to nothing, and a
// decoded list survives writing and reading back.
#include "services/shelf/ShelfItemCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<ShelfItem>> items = ShelfItemCodec::decode(bytes);
    if (!items)
        return 0;
    const std::optional<QList<ShelfItem>> again = ShelfItemCodec::decode(ShelfItemCodec::encode(*items));
    if (!again || again->size() != items->size())
        std::abort();
    for (qsizetype i = 0; i < items->size(); ++i) {
        if (again->at(i).id != items->at(i).id || again->at(i).addedAt != items->at(i).addedAt)
            std::abort();
    }
    return 0;
}
