#include "SymbolImage.h"

#include "design/ClawdMascot.h"
#include "design/CodexLogo.h"
#include "design/Color.h"
#include "design/Fonts.h"
#include "design/Symbol.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Icon glyphs fill about 20/24 of their em square.
constexpr qreal glyphEm = 1.2;
constexpr qreal referenceEm = 240;

// Outlines at a reference size, scaled per use: exact sizes, any colour.
const QPainterPath &referencePath(const QString &ligature)
{
    static QHash<QString, QPainterPath> cache;
    auto it = cache.find(ligature);
    if (it == cache.end()) {
        QFont font(Fonts::symbols());
        font.setPixelSize(int(referenceEm));
        font.setHintingPreference(QFont::PreferNoHinting);
        QPainterPath path;
        path.addText(0, 0, font, ligature);
        // Place the em square at the origin: the font's ascent is the em here.
        const QFontMetricsF metrics(font);
        path.translate(0, metrics.ascent());
        it = cache.insert(ligature, path);
    }
    return *it;
}

// A symbol made of several glyphs (sun behind a cloud, a drop under it),
// drawn in one colour: each glyph loses what the later ones cover, plus a
// thin gap, so the shapes stay apart instead of merging into one blot. At a
// frame of `referenceEm`, origin at the frame's top left; empty for symbols
// of one glyph.
const QPainterPath &silhouette(const QString &name)
{
    static QHash<QString, QPainterPath> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    const QList<Symbol::Layer> layers = Symbol::multicolorLayers(name);
    QPainterPath result;
    if (layers.size() > 1) {
        QList<QPainterPath> placed;
        for (const Symbol::Layer &layer : layers) {
            const qreal side = referenceEm * layer.scale;
            QTransform place;
            place.translate(referenceEm / 2 + layer.offset.x() * referenceEm - side / 2,
                            referenceEm / 2 + layer.offset.y() * referenceEm - side / 2);
            place.scale(side / referenceEm, side / referenceEm);
            QPainterPath path = place.map(referencePath(layer.ligature));
            path.setFillRule(Qt::WindingFill);
            placed.append(path.simplified());
        }
        QPainterPathStroker gap;
        gap.setWidth(referenceEm * 0.08);
        gap.setJoinStyle(Qt::RoundJoin);
        for (qsizetype i = 0; i < placed.size(); ++i) {
            QPainterPath shape = placed.at(i);
            for (qsizetype j = i + 1; j < placed.size(); ++j)
                shape = shape.subtracted(placed.at(j).united(gap.createStroke(placed.at(j))));
            result = result.united(shape);
        }
    }
    return *cache.insert(name, result);
}

} // namespace

QSizeF SymbolImage::frameFor(const QString &name, qreal size)
{
    if (name == Symbol::claudeMark)
        return QSizeF(size * 1.5, size * 0.94);
    if (name == Symbol::codexMark)
        return QSizeF(size * 1.2, size * 1.2);
    return QSizeF(size * glyphEm, size * glyphEm);
}

QPainterPath SymbolImage::glyphPath(const QString &name, qreal size)
{
    const QString ligature = Symbol::glyph(name);
    if (ligature.isEmpty() || size <= 0)
        return {};
    const QPainterPath &reference = referencePath(ligature);
    QTransform scale;
    scale.scale(size * glyphEm / referenceEm, size * glyphEm / referenceEm);
    return scale.map(reference);
}

void SymbolImage::paint(QPainter *painter, const QRectF &box, const QString &name, qreal size,
                        const QColor &color, const QColor &ink, bool multicolor)
{
    const QSizeF frame = frameFor(name, size);
    const QRectF target(box.center() - QPointF(frame.width() / 2, frame.height() / 2), frame);
    const QList<Symbol::Layer> layers = multicolor ? Symbol::multicolorLayers(name) : QList<Symbol::Layer>();
    if (!layers.isEmpty()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        for (const Symbol::Layer &layer : layers) {
            const qreal side = frame.width() * layer.scale;
            QTransform place;
            place.translate(target.center().x() + layer.offset.x() * frame.width() - side / 2,
                            target.center().y() + layer.offset.y() * frame.height() - side / 2);
            place.scale(side / referenceEm, side / referenceEm);
            painter->fillPath(place.map(referencePath(layer.ligature)), layer.color);
        }
        painter->restore();
    } else if (const QPainterPath &layered = silhouette(name); !layered.isEmpty()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(target.topLeft());
        painter->scale(frame.width() / referenceEm, frame.height() / referenceEm);
        painter->fillPath(layered, color);
        painter->restore();
    } else if (name == Symbol::claudeMark) {
        ClawdMascot::paint(painter, target, Color::claude(), ink);
    } else if (name == Symbol::codexMark) {
        CodexLogo::paint(painter, target, Qt::white, ink);
    } else {
        const QPainterPath path = glyphPath(name, size);
        if (path.isEmpty())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(target.topLeft());
        painter->fillPath(path, color);
        painter->restore();
    }
}

QImage SymbolImage::menuImage(const QString &name, qreal pointSize)
{
    constexpr qreal scale = 2;
    const QSizeF frame(pointSize * 1.6, pointSize * 1.2);
    QImage image((frame * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRectF(QPointF(0, 0), frame), name, pointSize, Qt::white, QColor(28, 28, 30));
    return image;
}

SymbolImage::SymbolImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    updateImplicitSize();
}

void SymbolImage::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    updateImplicitSize();
    update();
}

void SymbolImage::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    emit sizeChanged();
    updateImplicitSize();
    update();
}

void SymbolImage::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SymbolImage::setInk(const QColor &ink)
{
    if (m_ink == ink)
        return;
    m_ink = ink;
    emit inkChanged();
    update();
}

void SymbolImage::setMulticolor(bool multicolor)
{
    if (m_multicolor == multicolor)
        return;
    m_multicolor = multicolor;
    emit multicolorChanged();
    update();
}

void SymbolImage::updateImplicitSize()
{
    const QSizeF frame = frameFor(m_name, m_size);
    setImplicitSize(frame.width(), frame.height());
}

void SymbolImage::paint(QPainter *painter)
{
    paint(painter, QRectF(0, 0, width(), height()), m_name, m_size, m_color, m_ink, m_multicolor);
}
