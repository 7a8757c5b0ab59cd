#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// The weather card's background: a rounded rectangle filled with a diagonal
// gradient from the top-leading to the bottom-trailing corner, with a faint
// white border inside its edge.
class WeatherCardBackground : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor start READ start WRITE setStart NOTIFY startChanged)
    Q_PROPERTY(QColor end READ end WRITE setEnd NOTIFY endChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit WeatherCardBackground(QQuickItem *parent = nullptr);

    QColor start() const { return m_start; }
    void setStart(const QColor &color);
    QColor end() const { return m_end; }
    void setEnd(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void startChanged();
    void endChanged();
    void radiusChanged();

private:
    QColor m_start;
    QColor m_end;
    qreal m_radius = 18;
};
