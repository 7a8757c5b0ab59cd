#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>

class QPainter;

// A symbol by name: the Claude and Codex marks for "orvo.claude" and
// "orvo.codex", otherwise the registered icon glyph (see Symbol). An unknown
// name draws nothing. `color` tints glyphs only, `ink` the marks' details.
class SymbolImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY inkChanged)
    // Draws the symbol's own colours where it has several (weather symbols);
    // other symbols keep `color`.
    Q_PROPERTY(bool multicolor READ multicolor WRITE setMulticolor NOTIFY multicolorChanged)

public:
    // The frame a symbol of `size` takes: the marks have their own proportions,
    // glyphs take a square whose drawn icon is about `size` tall.
    static QSizeF frameFor(const QString &name, qreal size);
    // The outline of a registered glyph at `size`, in its frame's coordinates.
    static QPainterPath glyphPath(const QString &name, qreal size);
    // Paints the symbol centred in `box`.
    static void paint(QPainter *painter, const QRectF &box, const QString &name, qreal size,
                      const QColor &color, const QColor &ink, bool multicolor = false);
    // The symbol as an image for menus: white glyphs, dark ink, in a frame
    // 1.6 × 1.2 times `pointSize`, rendered at twice that in pixels.
    static QImage menuImage(const QString &name, qreal pointSize);

    explicit SymbolImage(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor ink() const { return m_ink; }
    void setInk(const QColor &ink);
    bool multicolor() const { return m_multicolor; }
    void setMulticolor(bool multicolor);

    void paint(QPainter *painter) override;

signals:
    void nameChanged();
    void sizeChanged();
    void colorChanged();
    void inkChanged();
    void multicolorChanged();

private:
    void updateImplicitSize();

    QString m_name;
    qreal m_size = 14;
    QColor m_color = Qt::white;
    QColor m_ink = Qt::black;
    bool m_multicolor = false;
};
