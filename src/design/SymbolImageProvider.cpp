#include "SymbolImageProvider.h"

#include "design/SymbolImage.h"

#include <QPainter>
#include <QQmlEngine>
#include <QUrlQuery>

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype mark = id.indexOf(u'?');
    const QString name = mark < 0 ? id : id.left(mark);
    const QUrlQuery query(mark < 0 ? QString() : id.mid(mark + 1));
    bool ok = false;
    qreal points = query.queryItemValue(QStringLiteral("size")).toDouble(&ok);
    if (!ok || points <= 0 || points > 1024)
        points = 14;
    const auto colourOf = [&](const QString &key, const QColor &fallback) {
        const QColor c = QColor::fromString(query.queryItemValue(key, QUrl::FullyDecoded));
        return c.isValid() ? c : fallback;
    };
    const QColor color = colourOf(QStringLiteral("color"), Qt::white);
    const QColor ink = colourOf(QStringLiteral("ink"), QColor(28, 28, 30));

    const QSizeF frame = SymbolImage::frameFor(name, points);
    QSize pixels = frame.toSize().expandedTo(QSize(1, 1));
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        pixels = requestedSize.boundedTo(QSize(2048, 2048));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const qreal scale = std::min(pixels.width() / frame.width(), pixels.height() / frame.height());
    painter.translate((pixels.width() - frame.width() * scale) / 2, (pixels.height() - frame.height() * scale) / 2);
    painter.scale(scale, scale);
    SymbolImage::paint(&painter, QRectF(QPointF(0, 0), frame), name, points, color, ink);
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

void SymbolImageProvider::install(QQmlEngine &engine)
{
    const QString id = QString::fromLatin1(providerId);
    if (!engine.imageProvider(id))
        engine.addImageProvider(id, new SymbolImageProvider);
}
