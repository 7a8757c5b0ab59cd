#pragma once

#include "services/devices/DisplaySource.h"

class QScreen;

// The screens of QGuiApplication. A screen is built in when its connector
// (QScreen::name(), the RandR output) is an eDP, LVDS or DSI one; its number
// is a hash of the connector's name, so it stays with the connector; its
// name is the monitor's model, or the connector's name without one.
class QtDisplaySource final : public DisplaySource
{
    Q_OBJECT

public:
    using DisplaySource::DisplaySource;

    QList<ScreenInfo> screens() const override;
    void start() override;

    static ScreenInfo infoOf(const QString &connector, const QString &model);

private:
    void watch(QScreen *screen);
    bool m_started = false;
};
