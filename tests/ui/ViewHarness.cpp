#include "ViewHarness.h"

#include <cmath>

#include "shared/OrvoQml.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QTimer>

ViewHarness::ViewHarness()
{
    OrvoQml::prepare(m_engine);
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::transparent);
    m_window->resize(800, 400);
    m_window->show();
}

ViewHarness::~ViewHarness()
{
    // An item may own another drawn on the window's content item (a tip's
    // card): deleting the first deletes the second.
    QList<QPointer<QQuickItem>> children;
    for (QQuickItem *child : m_window->contentItem()->childItems())
        children.append(child);
    for (const QPointer<QQuickItem> &child : std::as_const(children))
        delete child.data();
}

QQuickItem *ViewHarness::load(const QByteArray &qml, const QVariantMap &initialProperties)
{
    m_errors.clear();
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/View.qml")));
    QObject *object = component.createWithInitialProperties(initialProperties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        for (const QQmlError &error : component.errors())
            m_errors += error.toString() + u'\n';
        delete object;
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    return item;
}

QImage ViewHarness::grab(QQuickItem *item, qreal scale)
{
    const QSize size = (item->size() * scale).toSize();
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage(size);
    if (!result)
        return {};
    QEventLoop loop;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result->image().convertToFormat(QImage::Format_ARGB32);
}

void ViewHarness::save(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(ORVO_UI_OUTPUT));
    image.save(QStringLiteral(ORVO_UI_OUTPUT "/") + name + QStringLiteral(".png"));
}

bool near(QRgb actual, QColor expected, int tolerance)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance
        && std::abs(qGreen(actual) - expected.green()) <= tolerance
        && std::abs(qBlue(actual) - expected.blue()) <= tolerance
        && std::abs(qAlpha(actual) - expected.alpha()) <= tolerance;
}

QString describe(QRgb rgb)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(rgb))
        .arg(qGreen(rgb))
        .arg(qBlue(rgb))
        .arg(qAlpha(rgb));
}

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double strongestContrast(const QImage &image, const QRect &area, QRgb background)
{
    const double lb = luminance(background);
    double best = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double l = luminance(image.pixel(x, y));
            best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
        }
    }
    return best;
}
