#pragma once

#include <QImage>
#include <QQuickPaintedItem>

// The brand picture in a square of `size` points, fitted with its proportions
// kept; a circle in the brand gradient when the program carries no picture.
class BrandBlob : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

public:
    static void paint(QPainter *painter, const QRectF &square, const QImage &picture);

    explicit BrandBlob(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    void paint(QPainter *painter) override;

signals:
    void sizeChanged();

private:
    qreal m_size = 64;
};
