#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <array>

// What a WMO weather code looks like: its symbol (day and night), its French
// label and the two colours of its background gradient. Any integer is a
// code; those no row names look like an unknown sky.
class WeatherCode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The symbol name; the day flag matters for codes 0, 1, 2, 80 and 81.
    Q_INVOKABLE static QString symbol(int code, bool isDay);
    // "Ciel dégagé", "Averses", …; "—" for a code no row names.
    Q_INVOKABLE static QString label(int code);
    // Start (top-leading) and end (bottom-trailing) of the gradient.
    static std::array<QColor, 2> gradient(int code, bool isDay);
    // The same two colours for QML.
    Q_INVOKABLE static QVariantList gradientColors(int code, bool isDay);

    static WeatherCode *create(QQmlEngine *, QJSEngine *);

private:
    WeatherCode() = default;
};
