#include "ProgressRing.h"

#include <QPainter>

#include <cmath>

qreal ProgressRing::arcFraction(qreal progress)
{
    if (std::isnan(progress))
        return 0.001;
    return std::max(std::min(progress, 1.0), 0.001);
}

ProgressRing::ProgressRing(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProgressRing::setProgress(qreal progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void ProgressRing::setLineWidth(qreal lineWidth)
{
    if (m_lineWidth == lineWidth)
        return;
    m_lineWidth = lineWidth;
    emit lineWidthChanged();
    update();
}

void ProgressRing::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ProgressRing::setTrack(const QColor &track)
{
    if (m_track == track)
        return;
    m_track = track;
    emit trackChanged();
    update();
}

void ProgressRing::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    const qreal inset = m_lineWidth / 2;
    const QRectF circle(QPointF((width() - side) / 2 + inset, (height() - side) / 2 + inset),
                        QSizeF(side - m_lineWidth, side - m_lineWidth));
    if (circle.width() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(m_track, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(circle);
    // Qt angles: 1/16 degree, counter-clockwise from 3 o'clock. Start at 12, run clockwise.
    const qreal fraction = arcFraction(m_progress);
    painter->setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    if (fraction >= 1)
        painter->drawEllipse(circle);
    else
        painter->drawArc(circle, 90 * 16, -std::max(1, int(std::lround(fraction * 360 * 16))));
}
