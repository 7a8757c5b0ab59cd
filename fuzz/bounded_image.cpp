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

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void decode(const QByteArray &bytes, QSize box, qint64 maxPixels, Qt::AspectRatioMode fit)
{
    BoundedImage::Budget budget;
    budget.maxBytes = 1024 * 1024;
    budget.maxPixels = maxPixels;
    budget.box = box;
    budget.fit = fit;
    const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
    check(result.ok() == !result.image.isNull());
    if (!result.ok())
        return;
    check(qint64(result.image.width()) * result.image.height() <= budget.maxPixels);
    if (box.isValid() && fit == Qt::KeepAspectRatio) {
        // Scaled into the box, or smaller than the box already.
        check(result.image.width() <= box.width() + 1 || result.image.height() <= box.height() + 1);
    }
}

} // namespace

// The same bytes within three budgets: a thumbnail's box, a small box with
// a pixel budget that a full-size decoding of most pictures breaks (a
// JPEG, even progressive, decodes at a reduced scale within it), and no box
// at all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    decode(bytes, QSize(128, 128), 1'000'000, Qt::KeepAspectRatio);
    decode(bytes, QSize(16, 16), 4096, size % 2 ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    decode(bytes, QSize(), 1'000'000, Qt::KeepAspectRatio);
    return 0;
}
