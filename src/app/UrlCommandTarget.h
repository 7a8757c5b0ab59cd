#pragma once

#include <QString>

// The demonstrations that orvo://demo/<name> shows.
enum class Demo { Volume, Charging, Unplugged, AirPods, Claude, Codex, Slack, LowBattery, Drive };

// What URL commands drive. The application delegate implements it on the
// island model, the settings window, the focus service and the capture
// command; tests implement it with a recorder.
class UrlCommandTarget
{
public:
    virtual ~UrlCommandTarget() = default;

    virtual bool isIslandExpanded() const = 0;
    // `page` empty: the model chooses the page.
    virtual void expandIsland(const QString &page) = 0;
    virtual void collapseIsland() = 0;
    virtual void selectPage(const QString &page) = 0;
    virtual void swipe(int direction) = 0;
    // `pane` empty: the window keeps its current pane. Always brings it forward.
    virtual void showSettings(const QString &pane) = 0;

    virtual bool isFocusPaused() const = 0;
    virtual void startFocus() = 0;
    virtual void pauseFocus() = 0;
    virtual void resumeFocus() = 0;
    virtual void skipFocusPhase() = 0;
    virtual void stopFocus() = 0;

    virtual void showDemo(Demo demo) = 0;
    // `folder` has been checked and created (see CaptureFolder).
    virtual void capture(const QString &folder) = 0;
};
