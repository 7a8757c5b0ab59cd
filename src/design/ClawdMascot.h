#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>

class QPainter;

// The pixel-art mascot that stands for Claude: a 16 × 10 grid of blocks,
// centred and scaled to fit the item (aspect ratio 1.6).
class ClawdMascot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor eye READ eye WRITE setEye NOTIFY eyeChanged)

public:
    struct Geometry
    {
        qreal unit = 0;
        QPointF origin;
        QList<QRectF> body;
        QList<QRectF> eyes;
    };
    static constexpr qreal aspectRatio = 1.6;
    // The drawing for a box of `size`.
    static Geometry geometry(const QSizeF &size);
    static void paint(QPainter *painter, const QRectF &box, const QColor &color, const QColor &eye);

    explicit ClawdMascot(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor eye() const { return m_eye; }
    void setEye(const QColor &eye);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void eyeChanged();

private:
    QColor m_color = QColor(217, 119, 87);
    QColor m_eye = Qt::black;
};
