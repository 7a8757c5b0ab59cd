#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The island outline: a flat top edge across the whole width, a concave
// shoulder at each end curving down into straight sides, and rounded bottom
// corners. The body fills it in black and uses it as its hit area.
//
// `topRadius` and `bottomRadius` are animatable: every intermediate pair is
// clamped against the current size, so the outline never self-intersects while
// it morphs.
class IslandShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY topRadiusChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY bottomRadiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit IslandShape(QQuickItem *parent = nullptr);

    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The radii actually drawn inside `rect` for the nominal pair.
    struct Radii
    {
        qreal top = 0;
        qreal bottom = 0;
    };
    static Radii effectiveRadii(const QRectF &rect, qreal topRadius, qreal bottomRadius);

    // The closed outline inside `rect` (y grows downwards).
    static QPainterPath path(const QRectF &rect, qreal topRadius, qreal bottomRadius);

    // Hit test against the outline, in item coordinates: the transparent
    // corners beside the shoulders and below the bottom corners miss.
    Q_INVOKABLE bool contains(const QPointF &point) const override;

    void paint(QPainter *painter) override;

signals:
    void topRadiusChanged();
    void bottomRadiusChanged();
    void colorChanged();

private:
    qreal m_topRadius = 6;
    qreal m_bottomRadius = 10;
    QColor m_color = Qt::black;
};
