#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// A circular gauge: a full track circle and, over it, an arc from the top,
// clockwise, for `progress` (0 … 1). The strokes stay inside the item.
class ProgressRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor track READ track WRITE setTrack NOTIFY trackChanged)

public:
    // The fraction of the circle the arc covers: at most 1, at least 0.001 (a
    // round-capped dot still shows at 0 and below).
    static qreal arcFraction(qreal progress);

    explicit ProgressRing(QQuickItem *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal lineWidth);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor track() const { return m_track; }
    void setTrack(const QColor &track);

    void paint(QPainter *painter) override;

signals:
    void progressChanged();
    void lineWidthChanged();
    void colorChanged();
    void trackChanged();

private:
    qreal m_progress = 0;
    qreal m_lineWidth = 3;
    QColor m_color = Qt::white;
    QColor m_track = QColor::fromRgbF(1, 1, 1, 0.15f);
};
