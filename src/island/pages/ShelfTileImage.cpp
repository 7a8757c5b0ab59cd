#include "ShelfTileImage.h"

#include "services/shelf/ShelfService.h"
#include "services/shelf/ShelfThumbnailer.h"

#include <QPainter>

ShelfTileImage::ShelfTileImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShelfTileImage::setShelf(ShelfService *shelf)
{
    if (m_shelf == shelf)
        return;
    if (m_shelf)
        disconnect(m_shelf, nullptr, this, nullptr);
    m_shelf = shelf;
    if (m_shelf) {
        connect(m_shelf, &ShelfService::thumbnailsChanged, this, &ShelfTileImage::pictureChanged);
        // Only this tile's own picture repaints it.
        connect(m_shelf, &ShelfService::thumbnailChanged, this, [this](const QString &path) {
            if (path == m_path)
                pictureChanged();
        });
        m_shelf->requestThumbnail(m_path);
    }
    emit shelfChanged();
    update();
}

void ShelfTileImage::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    if (m_shelf)
        m_shelf->requestThumbnail(m_path);
    emit pathChanged();
    pictureChanged();
}

void ShelfTileImage::pictureChanged()
{
    ++m_repaints;
    update();
    emit imageChanged();
}

QImage ShelfTileImage::image() const
{
    QImage picture = m_shelf ? m_shelf->thumbnail(m_path) : QImage();
    if (picture.isNull() && !m_path.isEmpty())
        picture = ShelfThumbnailer::icon(m_path);
    return picture;
}

bool ShelfTileImage::hasImage() const
{
    return !image().isNull();
}

void ShelfTileImage::paint(QPainter *painter)
{
    const QImage picture = image();
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF fitted = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}
