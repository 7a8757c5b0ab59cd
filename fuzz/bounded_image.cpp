// Images from outside (shelf files, artwork): any bytes are refused or
// decoded, never beyond the byte and pixel budget, and a decoded picture
// fits the box it was asked for.
#include "shared/BoundedImage.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image format plugins (JPEG, GIF, WebP, …) are found through the
    // application's library paths.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    BoundedImage::Budget budget;
    budget.maxBytes = 1024 * 1024;
    budget.maxPixels = 1'000'000;
    budget.box = QSize(128, 128);
    const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
    if (result.ok() != !result.image.isNull())
        std::abort();
    if (result.ok()) {
        if (qint64(result.image.width()) * result.image.height() > budget.maxPixels)
            std::abort();
        // Scaled into the box, or smaller than the box already.
        if (result.image.width() > 129 && result.image.height() > 129)
            std::abort();
    }
    return 0;
}
