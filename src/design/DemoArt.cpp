#include "DemoArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace DemoArt {

QImage artwork(qreal size)
{
    const int side = std::max(1, qRound(size));
    const qreal s = side;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drawn with the origin at the bottom-left corner, y growing upwards.
    p.translate(0, s);
    p.scale(1, -1);
    p.setPen(Qt::NoPen);

    // Sky: three colours from the bottom edge to the top edge.
    QLinearGradient sky(0, 0, 0, s);
    sky.setColorAt(0.0, QColor::fromRgbF(0.24f, 0.13f, 0.36f));
    sky.setColorAt(0.5, QColor::fromRgbF(0.90f, 0.33f, 0.40f));
    sky.setColorAt(1.0, QColor::fromRgbF(0.99f, 0.62f, 0.27f));
    p.fillRect(QRectF(0, 0, s, s), sky);

    // Sun.
    const QRectF sun(s / 2 - 0.23 * s, 0.30 * s, 0.46 * s, 0.46 * s);
    QLinearGradient sunFill(0, sun.top(), 0, sun.bottom());
    sunFill.setColorAt(0.0, QColor::fromRgbF(1.0f, 0.58f, 0.30f));
    sunFill.setColorAt(1.0, QColor::fromRgbF(1.0f, 0.92f, 0.62f));
    p.setBrush(sunFill);
    p.drawEllipse(sun);

    // Stripes across the sun's lower half, thickening upwards.
    const QColor stripe = QColor::fromRgbF(0.93f, 0.40f, 0.40f);
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRectF(sun.left(), sun.top() + i * 0.05 * s, sun.width(), 0.012 * s + 0.9 * i), stripe);

    // Ground and its lines.
    p.fillRect(QRectF(0, 0, s, 0.30 * s), QColor::fromRgbF(0.16f, 0.10f, 0.27f));
    const QColor line = QColor::fromRgbF(1.0f, 0.70f, 0.40f, 0.55f);
    const struct { qreal width, height; } lines[] = {{0.36, 0.25}, {0.29, 0.195}, {0.22, 0.14}, {0.15, 0.085}};
    for (const auto &l : lines)
        p.fillRect(QRectF(s / 2 - l.width * s / 2, l.height * s, l.width * s, 0.012 * s), line);

    p.end();
    return image;
}

} // namespace DemoArt
