#include "Brand.h"

#include <QFile>
#include <QLinearGradient>

namespace {
const QString blobPath = QStringLiteral(":/Orvo/brand/VeyraBlob.png");
}

QGradientStops Brand::gradientStops()
{
    return {{0.0, gold()}, {0.5, gradientMiddle()}, {1.0, violet()}};
}

QLinearGradient Brand::gradient(const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setStops(gradientStops());
    return g;
}

QImage Brand::blob()
{
    static const QImage image(blobPath);
    return image;
}

QUrl Brand::blobUrl()
{
    static const QUrl url = QFile::exists(blobPath) ? QUrl(QStringLiteral("qrc") + blobPath) : QUrl();
    return url;
}

Brand *Brand::instance()
{
    static auto *brand = new Brand;
    return brand;
}

Brand *Brand::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
