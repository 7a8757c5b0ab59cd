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

QList<ShelfDropItem> ShelfDropItem::fromDrop(const QList<QUrl> &urls, const QString &mimeType, const QByteArray &data,
                                             const QString &suggestedName)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    // A file wins; a drag whose addresses are all on the web (a browser's
    // image) falls to the data it carries.
    if (!files.isEmpty())
        return fromUrls(files);
    if (mimeType.isEmpty())
        return {};
    return {bytes(mimeType, data, suggestedName.trimmed())};
}

QString ShelfDropItem::dataFormat(const QStringList &formats)
{
    static const QMimeDatabase database;
    // Addresses are no contents: a browser names the dragged image's address
    // in these next to the image itself.
    static const QStringList addressFormats = {u"text/uri-list"_s, u"text/x-moz-url"_s,
                                               u"application/x-moz-file-promise-url"_s};
    QStringList types;
    for (const QString &format : formats) {
        // X11 target names (UTF8_STRING, TARGETS…) and the toolkit's own
        // private formats are no file types.
        if (!format.contains(u'/') || format.startsWith(u"application/x-qt"_s) || format == suggestedNameFormat)
            continue;
        if (addressFormats.contains(format, Qt::CaseInsensitive))
            continue;
        const QMimeType type = database.mimeTypeForName(format);
        if (!type.isValid() || type.name().startsWith(u"inode/"_s))
            continue;
        types.append(type.name());
    }
    // The text forms a drag also offers (the address as plain text, an HTML
    // fragment around the image) describe the thing dragged: its own type
    // comes first when there is one.
    for (const QString &type : std::as_const(types)) {
        if (!type.startsWith(u"text/"_s))
            return type;
    }
    return types.value(0);
}

QList<ShelfDropItem> ShelfDropItem::fromMimeData(const QMimeData &mime)
{
    const QList<QUrl> urls = mime.hasUrls() ? mime.urls() : QList<QUrl>();
    const QString type = dataFormat(mime.formats());
    if (type.isEmpty())
        return fromDrop(urls, {}, {}, {});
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
        name = QString::fromUtf8(mime.data(suggestedNameFormat));
    return fromDrop(urls, type, mime.data(format), name);
}
