#include "DistroLogo.h"

#include <QImage>
#include <QPainter>

DistroLogo::DistroLogo(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void DistroLogo::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void DistroLogo::paint(QPainter *painter)
{
    static const QImage source(QStringLiteral(":/Orvo/app/distro-logo.png"));
    if (source.isNull())
        return;
    // The logo's own shape, filled with our colour.
    QImage tinted(source.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, source);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), m_color);
    }
    const QSizeF fitted = QSizeF(source.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, tinted);
}
