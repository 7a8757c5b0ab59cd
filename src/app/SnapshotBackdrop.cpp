#include "SnapshotBackdrop.h"

#include <QLinearGradient>
#include <QPainter>

SnapshotBackdrop::SnapshotBackdrop(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void SnapshotBackdrop::paint(QPainter *painter)
{
    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0.0, QColor(36, 27, 51));
    gradient.setColorAt(0.5, QColor(180, 86, 47));
    gradient.setColorAt(1.0, QColor(42, 31, 46));
    painter->fillRect(QRectF(0, 0, width(), height()), gradient);
}
