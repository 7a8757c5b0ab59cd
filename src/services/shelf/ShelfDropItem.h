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

    // The items of a drop: one per URL of its "text/uri-list" (every URL is
    // kept; only local files will qualify later), or, when it carries no
    // URL, one data item of the first format that names a known MIME type.
    static QList<ShelfDropItem> fromMimeData(const QMimeData &mime);
    static QList<ShelfDropItem> fromUrls(const QList<QUrl> &urls);

    // The MIME type chosen for a drop without URLs among `formats` (in
    // their order), or an empty string.
    static QString dataFormat(const QStringList &formats);

    bool operator==(const ShelfDropItem &) const = default;
};
