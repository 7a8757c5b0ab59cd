// What a drop on the shelf carries: any formats with any data give file
// items for local files only, or at most one data item of a known type whose
// copy name cannot leave the shelf folder.
#include "services/shelf/ShelfDropItem.h"
#include "services/shelf/ShelfFiles.h"

#include <QCoreApplication>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// The input is a list of entries "format\n data \0": the formats of the drag
// in order, each with its bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QMimeData mime;
    for (const QByteArray &entry : input.split('\0')) {
        const qsizetype newline = entry.indexOf('\n');
        if (newline <= 0)
            continue;
        mime.setData(QString::fromUtf8(entry.left(newline)), entry.mid(newline + 1));
    }
    const QList<ShelfDropItem> items = ShelfDropItem::fromMimeData(mime);
    int dataItems = 0;
    for (const ShelfDropItem &item : items) {
        if (item.isFile()) {
            if (!item.fileUrl.isLocalFile())
                std::abort();
            continue;
        }
        ++dataItems;
        if (item.mimeType.isEmpty())
            std::abort();
        const QString name = ShelfFiles::cleanName(item.suggestedName);
        if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
            std::abort();
        const QString numbered = ShelfFiles::numberedName(name, 2);
        if (numbered.contains(u'/'))
            std::abort();
    }
    if (dataItems > 1 || (dataItems == 1 && items.size() != 1))
        std::abort();
    return 0;
}
