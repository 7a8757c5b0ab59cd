#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// A battery pictogram sized by its parent: outlined body, a fill for `level`
// (0 … 1, never thinner than 1.5 points), a tip, and a bolt while charging.
class BatteryGlyph : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool charging READ charging WRITE setCharging NOTIFY chargingChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)

public:
    struct Geometry
    {
        QRectF body;   // stroked outline, radius bodyRadius
        qreal bodyRadius = 0;
        QRectF fill;   // radius fillRadius
        qreal fillRadius = 0;
        QRectF tip;    // radius 1
        qreal boltSize = 0; // the bolt, centred on the body
    };
    static Geometry geometry(const QSizeF &size, qreal level);

    explicit BatteryGlyph(QQuickItem *parent = nullptr);

    qreal level() const { return m_level; }
    void setLevel(qreal level);
    bool charging() const { return m_charging; }
    void setCharging(bool charging);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    void paint(QPainter *painter) override;

signals:
    void levelChanged();
    void chargingChanged();
    void tintChanged();

private:
    qreal m_level = 1;
    bool m_charging = false;
    QColor m_tint = QColor(48, 209, 88);
};
