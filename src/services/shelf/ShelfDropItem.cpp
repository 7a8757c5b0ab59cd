#include "ShelfDropItem.h"

#include <QMimeData>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace {

// A file name that some sources offer next to the data.
const QString suggestedNameFormat = u"application/x-kde-suggestedfilename"_s;

} // namespace

ShelfDropItem ShelfDropItem::file(const QUrl &url)
{
    ShelfDropItem item;
    item.fileUrl = url;
    return item;
}

ShelfDropItem ShelfDropItem::bytes(const QString &mimeType, const QByteArray &data, const QString &suggestedName)
{
    ShelfDropItem item;
    item.mimeType = mimeType;
    item.data = data;
    item.suggestedName = suggestedName;
    return item;
}

QList<ShelfDropItem> ShelfDropItem::fromUrls(const QList<QUrl> &urls)
{
    QList<ShelfDropItem> items;
    for (const QUrl &url : urls) {
        if (!url.isEmpty())
            items.append(file(url));
    }
    return items;
}

QString ShelfDropItem::dataFormat(const QStringList &formats)
{
    static const QMimeDatabase database;
    for (const QString &format : formats) {
        // X11 target names (UTF8_STRING, TARGETS…) and the toolkit's own
        // private formats are no file types.
        if (!format.contains(u'/') || format.startsWith(u"application/x-qt"_s) || format == suggestedNameFormat)
            continue;
        const QMimeType type = database.mimeTypeForName(format);
        if (!type.isValid() || type.name().startsWith(u"inode/"_s))
            continue;
        return type.name();
    }
    return {};
}

QList<ShelfDropItem> ShelfDropItem::fromMimeData(const QMimeData &mime)
{
    if (mime.hasUrls()) {
        const QList<ShelfDropItem> files = fromUrls(mime.urls());
        if (!files.isEmpty())
            return files;
    }
    const QString type = dataFormat(mime.formats());
    if (type.isEmpty())
        return {};
    // The source's own spelling of the format, as the data is kept under it.
    QString format = type;
    for (const QString &offered : mime.formats()) {
        if (QMimeDatabase().mimeTypeForName(offered).name() == type) {
            format = offered;
            break;
        }
    }
    QString name;
    if (mime.hasFormat(suggestedNameFormat))
        name = QString::fromUtf8(mime.data(suggestedNameFormat)).trimmed();
    return {bytes(type, mime.data(format), name)};
}
