#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class QMimeData;

// One thing dropped on the island, taken out of the drag's MIME data while
// the drop happens: a file URL, or data of one type with a suggested name
// (which the shelf copies into its folder).
struct ShelfDropItem
{
    // A file URL from the drop's "text/uri-list"; empty for a data item.
    QUrl fileUrl;
    // The data item: its MIME type, its bytes and the name its source
    // suggested (possibly empty).
    QString mimeType;
    QByteArray data;
    QString suggestedName;

    bool isFile() const { return !fileUrl.isEmpty(); }

    static ShelfDropItem file(const QUrl &url);
    static ShelfDropItem bytes(const QString &mimeType, const QByteArray &data, const QString &suggestedName = {});

    // The items of a drop: one per local file URL of its "text/uri-list",
    // or, when it names no local file (nothing, or only web addresses, as a
    // browser's image drag does), one data item of its contents' format.
    static QList<ShelfDropItem> fromMimeData(const QMimeData &mime);
    // The same from a drop's parts: its URLs, and the data of the format
    // `dataFormat` chose (empty when none).
    static QList<ShelfDropItem> fromDrop(const QList<QUrl> &urls, const QString &mimeType, const QByteArray &data,
                                         const QString &suggestedName);
    static QList<ShelfDropItem> fromUrls(const QList<QUrl> &urls);

    // The MIME type of a drop's contents among `formats`: the first that
    // names a known type other than an address list, a type of its own
    // before the text forms of the same thing; or an empty string.
    static QString dataFormat(const QStringList &formats);

    bool operator==(const ShelfDropItem &) const = default;
};
