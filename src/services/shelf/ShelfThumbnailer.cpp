#include "ShelfThumbnailer.h"

#include "shared/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QGuiApplication>
#include <QIcon>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

#include <glib.h>

#include <cerrno>
#include <sys/stat.h>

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
    // One image per icon: five hundred PDFs share one picture.
    static QHash<QString, QImage> icons;
    const QString name = iconName(path);
    const auto found = icons.constFind(name);
    if (found != icons.cend())
        return *found;
    const QIcon icon = QIcon::fromTheme(name, QIcon::fromTheme(u"text-x-generic"_s));
    const QImage image = icon.isNull() ? QImage() : icon.pixmap(iconPixels, iconPixels).toImage();
    icons.insert(name, image);
    return image;
}

BoundedImage::Budget ShelfThumbnailer::budget()
{
    BoundedImage::Budget budget;
    budget.maxBytes = 64 * 1024 * 1024;
    budget.maxPixels = 10'000'000;
    budget.box = QSize(thumbnailPixels, thumbnailPixels);
    return budget;
}

QByteArray ShelfThumbnailer::thumbnailUri(const QString &path)
{
    // GLib's own encoding, which the desktop's thumbnailers hash: Qt's
    // differs (it leaves "[", "]" and ";" as they are, for one).
    gchar *uri = g_filename_to_uri(QFile::encodeName(path).constData(), nullptr, nullptr);
    if (!uri)
        return {};
    const QByteArray text(uri);
    g_free(uri);
    return text;
}

QString ShelfThumbnailer::cachePath(const QString &path, const QString &size)
{
    const QByteArray uri = thumbnailUri(path);
    if (uri.isEmpty())
        return {};
    const QByteArray md5 = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    return cacheRoot() + u'/' + size + u'/' + QString::fromLatin1(md5) + u".png"_s;
}

QString ShelfThumbnailer::cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/thumbnails"_s;
}

namespace {

QString modificationTime(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return QString::number(qint64(status.st_mtim.tv_sec));
}

// Creates `folder` and every missing folder above it, each 0700.
bool makePrivateFolders(const QString &folder)
{
    struct stat status{};
    const QByteArray name = QFile::encodeName(folder);
    if (::stat(name.constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder || !makePrivateFolders(parent))
        return false;
    return ::mkdir(name.constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(folder).isDir());
}

// A cache entry is small: a larger file there is not one of ours to read.
constexpr qint64 cacheEntryMaxBytes = 4 * 1024 * 1024;

} // namespace

QImage ShelfThumbnailer::cachedThumbnail(const QString &path)
{
    const QString mtime = modificationTime(path);
    if (mtime.isEmpty())
        return {};
    const QString uri = QString::fromLatin1(thumbnailUri(path));
    if (uri.isEmpty())
        return {};
    for (const QString &size : {u"normal"_s, u"large"_s}) {
        // The cache is outside input too: read within a budget, and only a
        // regular file.
        BoundedImage::Budget entry;
        entry.maxBytes = cacheEntryMaxBytes;
        entry.maxPixels = 512 * 512;
        const QByteArray bytes = BoundedImage::readRegularFile(cachePath(path, size), entry.maxBytes);
        if (bytes.isEmpty())
            continue;
        // The text chunks tell whether the entry belongs to this very version
        // of the file (QImage's own text map: the reader's text() splits keys
        // at their first colon).
        QImage image = BoundedImage::fromData(bytes, entry).image;
        if (image.isNull() || image.text(u"Thumb::URI"_s) != uri || image.text(u"Thumb::MTime"_s) != mtime)
            continue;
        if (image.width() > thumbnailPixels || image.height() > thumbnailPixels)
            image = image.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    return {};
}

bool ShelfThumbnailer::storeThumbnail(const QString &path, const QImage &image)
{
    const QString mtime = modificationTime(path);
    if (mtime.isEmpty() || image.isNull())
        return false;
    const QString target = cachePath(path, u"normal"_s);
    if (target.isEmpty())
        return false;
    // The cache's folders are the user's alone (the standard asks for 0700):
    // every one made here is made so; folders already there are left as
    // they are.
    if (!makePrivateFolders(QFileInfo(target).absolutePath()))
        return false;
    QImage entry = image;
    entry.setText(u"Thumb::URI"_s, QString::fromLatin1(thumbnailUri(path)));
    entry.setText(u"Thumb::MTime"_s, mtime);
    entry.setText(u"Software"_s, u"Orvo"_s);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!entry.save(&file, "png"))
        return false;
    return file.commit();
}

QImage ShelfThumbnailer::thumbnail(const QString &path)
{
    // Nothing but a regular file is ever opened: a pipe would block, a
    // device could do anything.
    if (!BoundedImage::isRegularFile(path))
        return {};
    QImage cached = cachedThumbnail(path);
    if (!cached.isNull())
        return cached;
    // Only images are decoded; other files keep their icon.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path);
    if (!type.name().startsWith(u"image/"_s))
        return {};
    const BoundedImage::Result result = BoundedImage::fromFile(path, budget());
    if (result.outcome == BoundedImage::Outcome::TooManyBytes || result.outcome == BoundedImage::Outcome::TooManyPixels)
        qCInfo(lcServices).noquote() << "no thumbnail, the picture is over the budget:" << path;
    if (!result.ok())
        return {};
    QImage image = result.image;
    if (image.width() > thumbnailPixels || image.height() > thumbnailPixels)
        image = image.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    storeThumbnail(path, image);
    return image;
}
