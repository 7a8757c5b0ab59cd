#include "ArtworkView.h"

#include "design/SymbolImage.h"
#include "shared/BoundedImage.h"
#include "shared/DecodeLane.h"
#include "shared/Log.h"

#include <QFile>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

ArtworkView::ArtworkView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void ArtworkView::setImage(const QImage &image)
{
    if (m_image == image)
        return;
    const bool had = hasArtwork();
    m_image = image;
    emit imageChanged();
    if (had != hasArtwork())
        emit hasArtworkChanged();
    update();
}

void ArtworkView::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    decodeSource();
}

void ArtworkView::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    decodeSource();
    update();
}

void ArtworkView::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void ArtworkView::decodeSource()
{
    // Any decode still on its way is for an older source or size.
    const quint64 generation = ++m_decodeGeneration;
    QString path;
    bool bundled = false;
    if (m_source.isLocalFile()) {
        path = m_source.toLocalFile();
    } else if (m_source.scheme() == u"qrc") {
        path = u':' + m_source.path();
        bundled = true;
    }
    if (path.isEmpty()) {
        setDecoded(QImage());
        return;
    }
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 2.0;
    const int side = int(std::ceil(m_size * scale));
    BoundedImage::Budget budget;
    budget.box = QSize(side, side);
    budget.fit = Qt::KeepAspectRatioByExpanding;
    // Off the main thread, on the artwork lane: a file is read only when it
    // is a regular one, and decoded within the byte and pixel budget.
    QPointer<ArtworkView> self(this);
    DecodeLane::artwork().run([self, generation, path, bundled, budget] {
        BoundedImage::Result result;
        if (bundled) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                result = BoundedImage::fromData(file.read(budget.maxBytes + 1), budget);
        } else {
            result = BoundedImage::fromFile(path, budget);
        }
        if (!result.ok())
            qCWarning(lcDesign) << "could not read artwork" << path << int(result.outcome);
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, image = result.image] {
                if (self && self->m_decodeGeneration == generation)
                    self->setDecoded(image);
            },
            Qt::QueuedConnection);
    });
}

void ArtworkView::setDecoded(const QImage &image)
{
    const bool had = hasArtwork();
    m_decoded = image;
    if (had != hasArtwork())
        emit hasArtworkChanged();
    update();
}

void ArtworkView::paint(QPainter *painter)
{
    const qreal side = m_size;
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const qreal radius = std::min(cornerRadius(m_size, m_radius), side / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(square, radius, radius);
    painter->setClipPath(clip);

    const QImage &picture = shown();
    if (!picture.isNull()) {
        const QSizeF filled = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawImage(QRectF(square.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), picture);
        return;
    }
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.28f, 0.28f, 0.28f));
    gradient.setColorAt(1, QColor::fromRgbF(0.16f, 0.16f, 0.16f));
    painter->fillRect(square, gradient);
    painter->setClipping(false);
    SymbolImage::paint(painter, square, QStringLiteral("music.note"), side * 0.42, QColor::fromRgbF(1, 1, 1, 0.55f), Qt::black);
}
