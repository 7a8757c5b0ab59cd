#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the files on the shelf: the icon of a file's type at once, and
// a thumbnail of its contents made off the main thread.
class ShelfThumbnailer
{
public:
    // Thumbnails are 96 by 96 points at scale 2.
    static constexpr int thumbnailPixels = 192;

    // The icon-theme icon of the file's MIME type (or of its generic type),
    // else a plain document icon; null without a GUI application.
    static QImage icon(const QString &path);
    // The name of that icon in the theme.
    static QString iconName(const QString &path);

    // Blocking; for a worker thread. The freedesktop thumbnail cache's entry
    // for the file when it is fresh (same URI and modification time), else
    // the file decoded at thumbnail size when it is an image; null when
    // neither works.
    static QImage thumbnail(const QString &path);
    // The cache's entry alone (large first, then normal), or null.
    static QImage cachedThumbnail(const QString &path);
    // Where the cache keeps the thumbnail of `path` at `size` ("large",
    // "normal").
    static QString cachePath(const QString &path, const QString &size);
};
