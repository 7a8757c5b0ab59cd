#pragma once

#include "shared/BoundedImage.h"

#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the files on the shelf: the icon of a file's type at once, and
// a thumbnail of its contents made off the main thread.
class ShelfThumbnailer
{
public:
    // Thumbnails are made at the freedesktop cache's "normal" size (128
    // pixels), which covers a 46-point tile at scale 2.
    static constexpr int thumbnailPixels = 128;
    // What a thumbnail may cost: 64 MiB of file and 10 megapixels decoded.
    static BoundedImage::Budget budget();

    // The icon-theme icon of the file's MIME type (or of its generic type),
    // else a plain document icon; null without a GUI application.
    static QImage icon(const QString &path);
    // The name of that icon in the theme.
    static QString iconName(const QString &path);

    // Blocking; for a worker thread. The freedesktop thumbnail cache's entry
    // for the file when it is fresh (same URI and modification time), else
    // the file decoded at thumbnail size when it is an image within the
    // budget, which is then written to the cache; null when neither works.
    // Only regular files are ever opened.
    static QImage thumbnail(const QString &path);
    // The cache's entry alone (normal first, then large), or null.
    static QImage cachedThumbnail(const QString &path);
    // Writes `image` as the cache's "normal" entry of `path` (atomically,
    // private to the user); false when it could not.
    static bool storeThumbnail(const QString &path, const QImage &image);
    // Where the cache keeps the thumbnail of `path` at `size` ("large",
    // "normal"): the MD5 of its URI, in hexadecimal, ".png"; empty for a
    // relative path.
    static QString cachePath(const QString &path, const QString &size);
    // The URI the cache names a file by, as GLib writes it (and with it
    // every thumbnailer of the desktop).
    static QByteArray thumbnailUri(const QString &path);
    // The cache's folder ("thumbnails" in the user's cache folder).
    static QString cacheRoot();
};
