#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The rounded card of the drop zones and of the empty shelf page: a fill and
// a border stroked inside the shape, solid or dashed (6 points drawn, 5
// points gap).
class ZoneCardShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fillColor MEMBER m_fill WRITE setFillColor NOTIFY lookChanged)
    Q_PROPERTY(QColor strokeColor MEMBER m_stroke WRITE setStrokeColor NOTIFY lookChanged)
    Q_PROPERTY(qreal strokeWidth MEMBER m_width WRITE setStrokeWidth NOTIFY lookChanged)
    Q_PROPERTY(bool dashed MEMBER m_dashed WRITE setDashed NOTIFY lookChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius WRITE setRadius NOTIFY lookChanged)

public:
    explicit ZoneCardShape(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    void setFillColor(const QColor &c);
    void setStrokeColor(const QColor &c);
    void setStrokeWidth(qreal w);
    void setDashed(bool d);
    void setRadius(qreal r);

signals:
    void lookChanged();

private:
    void changed();
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    qreal m_width = 1.5;
    bool m_dashed = true;
    qreal m_radius = 16;
};
