#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// Serves symbols as images to QML `Image` elements and anything else that
// wants a URL: "image://symbol/<name>?size=14&color=%23ffffff&ink=%231c1c1e".
// `size` is the symbol size in points (14 when absent); the image is the
// symbol's frame (see SymbolImage::frameFor), at the requested pixel size when one is given.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    SymbolImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static constexpr const char *providerId = "symbol";
    // Adds a provider to `engine` under "symbol" (once per engine).
    static void install(QQmlEngine &engine);
};
