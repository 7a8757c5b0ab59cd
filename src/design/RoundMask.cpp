#include "RoundMask.h"

void RoundMask::setSize(const QSizeF &size)
{
    if (m_size == size)
        return;
    m_size = size;
    emit sizeChanged();
}

bool RoundMask::contains(const QPointF &point) const
{
    const qreal radius = std::min(m_size.width(), m_size.height()) / 2;
    if (radius <= 0)
        return false;
    const QPointF d = point - QPointF(m_size.width() / 2, m_size.height() / 2);
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}
