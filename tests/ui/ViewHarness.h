#pragma once

#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>

class QQuickItem;

// Renders QML views offscreen for view tests: one engine with the Orvo module,
// one transparent window, items grabbed to images.
class ViewHarness
{
public:
    ViewHarness();
    ~ViewHarness();

    QQmlEngine &engine() { return m_engine; }
    QQuickWindow &window() { return *m_window; }

    // Creates `qml` (a document body importing what it needs) as the only
    // item of the window; properties are set before completion. Returns null
    // and records the errors on failure.
    QQuickItem *load(const QByteArray &qml, const QVariantMap &initialProperties = {});
    QString errors() const { return m_errors; }

    // Grabs `item` at `scale` (image pixels per point).
    QImage grab(QQuickItem *item, qreal scale = 1);

    // Saves `image` under the build folder for a look by a human.
    static void save(const QImage &image, const QString &name);

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QString m_errors;
};

// Colour helpers for pixel probes.
bool near(QRgb actual, QColor expected, int tolerance = 8);
QString describe(QRgb rgb);

// Contrast probes: the relative luminance of a colour (sRGB), and the
// strongest contrast ratio between `background` and any pixel of `area` in
// `image` (the full colour of a letter's stem, when text is there).
double luminance(QRgb rgb);
double strongestContrast(const QImage &image, const QRect &area, QRgb background);
