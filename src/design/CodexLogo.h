#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>

class QPainter;

// The mark that stands for Codex: a round badge with nine bumps and a prompt
// sign (chevron and bar) on it, centred and scaled to fit (aspect ratio 1).
class CodexLogo : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY inkChanged)

public:
    struct Disc
    {
        QPointF centre;
        qreal radius = 0;
    };
    struct Geometry
    {
        qreal side = 0;
        QPointF origin;
        QPointF centre;
        QList<Disc> discs; // the central disc first, then the nine bumps clockwise from the top
        qreal lineWidth = 0;
        QList<QPointF> chevron;
        QList<QPointF> bar;
    };
    static Geometry geometry(const QSizeF &size);
    static void paint(QPainter *painter, const QRectF &box, const QColor &fill, const QColor &ink);

    explicit CodexLogo(QQuickItem *parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    QColor ink() const { return m_ink; }
    void setInk(const QColor &ink);

    void paint(QPainter *painter) override;

signals:
    void fillChanged();
    void inkChanged();

private:
    QColor m_fill = Qt::white;
    QColor m_ink = Qt::black;
};
