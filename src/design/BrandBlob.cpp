#include "BrandBlob.h"

#include "design/Brand.h"

#include <QPainter>

void BrandBlob::paint(QPainter *painter, const QRectF &square, const QImage &picture)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.isNull() && !picture.size().isEmpty()) {
        QSizeF fitted = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatio);
        const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->drawImage(target, picture);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Brand::gradient(square));
        painter->drawEllipse(square);
    }
    painter->restore();
}

BrandBlob::BrandBlob(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void BrandBlob::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    update();
}

void BrandBlob::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    paint(painter, square, Brand::blob());
}
