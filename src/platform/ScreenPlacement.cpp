#include "ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ScreenPlacement {

Notch measure(const ScreenInfo &screen)
{
    Notch notch;
    notch.screenFrame = screen.frame;
    const bool housing = screen.topSafeInset > 0 && screen.auxiliaryTopLeftWidth && screen.auxiliaryTopRightWidth;
    if (housing) {
        notch.notchSize = QSizeF(screen.frame.width() - *screen.auxiliaryTopLeftWidth - *screen.auxiliaryTopRightWidth,
                                 screen.topSafeInset);
        notch.hasNotch = true;
        return notch;
    }
    // Top-left origin: the top bar is the band between the screen's top and
    // the top of its available area.
    qreal bar = screen.available.top() - screen.frame.top();
    if (bar <= 4)
        bar = hiddenTopBarHeight;
    notch.notchSize = QSizeF(fallbackNotchWidth, std::max(bar, minimumNotchHeight));
    notch.hasNotch = false;
    return notch;
}

std::optional<qsizetype> targetScreen(const QList<ScreenInfo> &screens, ScreenChoice choice)
{
    if (screens.isEmpty())
        return std::nullopt;
    if (choice == ScreenChoice::BuiltIn) {
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (screens.at(i).topSafeInset > 0)
                return i;
        }
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (isInternalPanel(screens.at(i).name))
                return i;
        }
    }
    return 0;
}

bool isInternalPanel(const QString &connector)
{
    for (const auto prefix : {u"eDP", u"LVDS", u"DSI"}) {
        if (connector.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QRectF panelFrame(const QRectF &screenFrame, const QSizeF &notchSize, Canvas canvas)
{
    const qreal width = std::round(std::max(notchSize.width() + 270, qreal(470)) + 40);
    const qreal height = notchSize.height() + (canvas == Canvas::Large ? 166 : 14);
    const qreal x = std::round(screenFrame.center().x() - width / 2);
    return QRectF(x, screenFrame.top(), width, height);
}

ScreenInfo describe(const QScreen &screen)
{
    ScreenInfo info;
    info.frame = screen.geometry();
    info.available = screen.availableGeometry();
    info.name = screen.name();
    return info;
}

QList<ScreenInfo> currentScreens()
{
    QList<ScreenInfo> list;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        list.append(describe(*primary));
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen != primary)
            list.append(describe(*screen));
    }
    return list;
}

} // namespace ScreenPlacement
