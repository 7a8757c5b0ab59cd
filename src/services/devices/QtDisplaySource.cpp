#include "QtDisplaySource.h"

#include <QGuiApplication>
#include <QScreen>

QList<ScreenInfo> QtDisplaySource::screens() const
{
    QList<ScreenInfo> list;
    for (QScreen *screen : QGuiApplication::screens())
        list.append(infoOf(screen->name(), screen->model()));
    return list;
}

ScreenInfo QtDisplaySource::infoOf(const QString &connector, const QString &model)
{
    ScreenInfo info;
    // FNV-1a over the connector's name: the same number in every run.
    quint32 hash = 2166136261u;
    for (const QChar c : connector) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    info.number = hash;
    info.hasNumber = !connector.isEmpty();
    const QString upper = connector.toUpper();
    info.builtIn = upper.startsWith(u"EDP") || upper.startsWith(u"LVDS") || upper.startsWith(u"DSI");
    info.name = model.trimmed().isEmpty() ? connector : model.trimmed();
    return info;
}

void QtDisplaySource::start()
{
    if (m_started)
        return;
    m_started = true;
    auto *app = qGuiApp;
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        emit screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &DisplaySource::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &DisplaySource::screensChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
}

void QtDisplaySource::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &DisplaySource::screensChanged);
}
