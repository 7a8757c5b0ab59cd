#include "ShelfThumbnailer.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconPixels = 128;

} // namespace

namespace {

// Desktops without a theme of their own (and offscreen rendering) still get
// the freedesktop icons.
void ensureTheme()
{
    static const bool done = [] {
        // Offscreen rendering knows no icon folders of its own.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList shared =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"icons"_s, QStandardPaths::LocateDirectory);
        for (const QString &folder : shared) {
            if (!paths.contains(folder))
                paths.append(folder);
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(u"Adwaita"_s);
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor"_s)
            QIcon::setFallbackThemeName(u"Adwaita"_s);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QString ShelfThumbnailer::iconName(const QString &path)
{
    ensureTheme();
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path);
    const QString name = type.iconName();
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return name;
    const QString generic = type.genericIconName();
    if (!generic.isEmpty() && QIcon::hasThemeIcon(generic))
        return generic;
    return u"text-x-generic"_s;
}

QImage ShelfThumbnailer::icon(const QString &path)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QIcon icon = QIcon::fromTheme(iconName(path), QIcon::fromTheme(u"text-x-generic"_s));
    if (icon.isNull())
        return {};
    return icon.pixmap(iconPixels, iconPixels).toImage();
}

QString ShelfThumbnailer::cachePath(const QString &path, const QString &size)
{
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    const QByteArray md5 = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/thumbnails/"_s + size + u'/'
           + QString::fromLatin1(md5) + u".png"_s;
}

QImage ShelfThumbnailer::cachedThumbnail(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    const QString mtime = QString::number(file.lastModified().toSecsSinceEpoch());
    for (const QString &size : {u"large"_s, u"normal"_s}) {
        // The text chunks tell whether the entry belongs to this very version
        // of the file (QImage's own text map: the reader's text() splits keys
        // at their first colon).
        const QImage image(cachePath(path, size), "png");
        if (image.isNull() || image.text(u"Thumb::URI"_s) != uri || image.text(u"Thumb::MTime"_s) != mtime)
            continue;
        return image;
    }
    return {};
}

QImage ShelfThumbnailer::thumbnail(const QString &path)
{
    QImage cached = cachedThumbnail(path);
    if (!cached.isNull())
        return cached;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > thumbnailPixels || size.height() > thumbnailPixels))
        reader.setScaledSize(size.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > thumbnailPixels || image.height() > thumbnailPixels)
        return image.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
