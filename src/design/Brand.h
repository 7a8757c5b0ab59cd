#pragma once

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The product's own look outside the island: a few colours, one gradient
// (gold → lilac → violet, top-left to bottom-right) and the brand picture.
class Brand : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor night READ night CONSTANT)
    Q_PROPERTY(QColor nightRaised READ nightRaised CONSTANT)
    Q_PROPERTY(QColor gold READ gold CONSTANT)
    Q_PROPERTY(QColor violet READ violet CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor gradientMiddle READ gradientMiddle CONSTANT)
    // The display name, and how the word mark divides it.
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString wordmarkLead READ wordmarkLead CONSTANT)
    Q_PROPERTY(QString wordmarkTail READ wordmarkTail CONSTANT)
    // qrc URL of the brand picture, empty when the program carries none.
    Q_PROPERTY(QUrl blobUrl READ blobUrl CONSTANT)

public:
    static QColor night() { return QColor(10, 10, 11); }
    static QColor nightRaised() { return QColor(17, 17, 20); }
    static QColor gold() { return QColor(242, 178, 78); }
    static QColor violet() { return QColor(139, 92, 246); }
    static QColor text() { return QColor(240, 240, 240); }
    static QColor muted() { return QColor::fromRgbF(1, 1, 1, 0.56f); }
    static QColor gradientMiddle() { return QColor(199, 125, 255); }
    static QGradientStops gradientStops();
    // A linear gradient across `rect`, from its top-left to its bottom-right corner.
    static QLinearGradient gradient(const QRectF &rect);

    static QString displayName() { return QStringLiteral("Veyra"); }
    static QString wordmarkLead() { return QStringLiteral("Vey"); }
    static QString wordmarkTail() { return QStringLiteral("ra"); }

    // The brand picture, read once on first use; null when there is none.
    static QImage blob();
    static QUrl blobUrl();

    static Brand *instance();
    static Brand *create(QQmlEngine *, QJSEngine *);

private:
    // Private, so that QML takes the shared instance from create() instead of making its own.
    Brand() = default;
};
