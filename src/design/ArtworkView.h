#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

// Square album artwork with rounded corners (clipped here, no shader), or a
// grey gradient with a music note when there is none. `image` wins over
// `source`; a `source` file is decoded at display size off the main thread
// (a regular file only, within a byte and pixel budget), never cached.
class ArtworkView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // Corner radius; negative (the default) means size × 0.22.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY hasArtworkChanged)

public:
    static qreal cornerRadius(qreal size, qreal radius) { return radius < 0 ? size * 0.22 : radius; }

    explicit ArtworkView(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool hasArtwork() const { return !shown().isNull(); }

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void sourceChanged();
    void sizeChanged();
    void radiusChanged();
    void hasArtworkChanged();

private:
    const QImage &shown() const { return m_image.isNull() ? m_decoded : m_image; }
    void decodeSource();
    void setDecoded(const QImage &image);

    QImage m_image;
    QImage m_decoded;
    QUrl m_source;
    qreal m_size = 40;
    qreal m_radius = -1;
    quint64 m_decodeGeneration = 0;
};
