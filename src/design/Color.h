#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The colour tokens of the island and its pages. Fixed values: they never
// follow a desktop theme or accent colour.
class Color : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor claude READ claude CONSTANT)
    Q_PROPERTY(QColor codex READ codex CONSTANT)
    Q_PROPERTY(QColor slack READ slack CONSTANT)
    Q_PROPERTY(QColor systemGreenDark READ systemGreenDark CONSTANT)
    Q_PROPERTY(QColor systemRedDark READ systemRedDark CONSTANT)
    Q_PROPERTY(QColor systemYellowDark READ systemYellowDark CONSTANT)
    Q_PROPERTY(QColor systemOrangeDark READ systemOrangeDark CONSTANT)
    Q_PROPERTY(QColor systemBlueDark READ systemBlueDark CONSTANT)
    Q_PROPERTY(QColor systemPinkDark READ systemPinkDark CONSTANT)
    Q_PROPERTY(QColor secondaryOnBlack READ secondaryOnBlack CONSTANT)
    Q_PROPERTY(QColor tertiaryOnBlack READ tertiaryOnBlack CONSTANT)

public:
    static QColor claude() { return QColor(217, 119, 87); }
    static QColor codex() { return QColor(16, 163, 127); }
    static QColor slack() { return QColor(224, 30, 90); }
    static QColor systemGreenDark() { return QColor(48, 209, 88); }
    static QColor systemRedDark() { return QColor(255, 69, 58); }
    static QColor systemYellowDark() { return QColor(255, 214, 10); }
    static QColor systemOrangeDark() { return QColor(255, 159, 10); }
    static QColor systemBlueDark() { return QColor(10, 132, 255); }
    static QColor systemPinkDark() { return QColor(255, 55, 95); }
    static QColor secondaryOnBlack() { return QColor::fromRgbF(1, 1, 1, 0.56f); }
    static QColor tertiaryOnBlack() { return QColor::fromRgbF(1, 1, 1, 0.32f); }

    // White at `opacity`, the island's usual overlay colour.
    Q_INVOKABLE static QColor white(qreal opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

    static Color *instance();
    static Color *create(QQmlEngine *, QJSEngine *);

private:
    // Private, so that QML takes the shared instance from create() instead of making its own.
    Color() = default;
};
