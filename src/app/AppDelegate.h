#pragma once

#include "app/StatusMenuHost.h"
#include "app/UrlCommandLimiter.h"
#include "app/UrlCommandTarget.h"
#include "platform/ScreenPlacement.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class IslandController;
class IslandModel;
class Services;
class SettingsWindowController;
class StatusItemController;
class X11PointerSource;

// Builds the running program once the event loop is up, and answers what
// reaches the application from outside: URLs, reopen requests, termination.
//
// Launch, in order: start the services (or load demo data), create the
// island model, the settings window controller (general pane, no window yet),
// let the model open settings, create the island controller and bring its
// panel to the front, follow the menu-bar-icon setting (first value on the
// next turn of the main queue), and on the very first launch mark the user
// onboarded and open the connections pane 0.8 s later. URLs that arrive
// before launch completes wait and are handled after it, in arrival order.
class AppDelegate : public QObject, public UrlCommandTarget, public StatusMenuHost
{
    Q_OBJECT
public:
    using ScreenList = std::function<QList<ScreenPlacement::ScreenInfo>()>;
    static constexpr std::chrono::milliseconds onboardingDelay{800};
    // Outside demo mode the services start once the island's first frame is
    // drawn, or after this long if no frame comes (a panel never shown).
    static constexpr std::chrono::milliseconds servicesStartLatest{1000};

    explicit AppDelegate(Services &services, ScreenList screens = ScreenPlacement::currentScreens, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Shows the settings window, pane unchanged. Always false (nothing else to do).
    bool applicationShouldHandleReopen();
    void applicationWillTerminate();
    // URLs given to the application (command line, a later process). They
    // come from outside: a burst beyond UrlCommandLimiter's budget is dropped.
    void openUrls(const QStringList &urls);
    // Runs one URL command now.
    void handle(const QString &url);

    Services &services() const { return m_services; }
    IslandModel *model() const { return m_model.get(); }
    IslandController *island() const { return m_island.get(); }
    SettingsWindowController *settingsWindow() const { return m_settingsWindow.get(); }
    StatusItemController *statusItem() const { return m_statusItem.get(); }

    // Island operations shared by URL commands and the status menu.
    bool isIslandExpanded() const override;
    void expandIsland(const QString &page) override;
    void collapseIsland() override;
    void menuOpening() override;
    void selectPage(const QString &page) override;
    void swipe(int direction) override;
    void showSettings(const QString &pane) override;
    bool isFocusPaused() const override;
    void startFocus() override;
    void pauseFocus() override;
    void resumeFocus() override;
    void skipFocusPhase() override;
    void stopFocus() override;
    void showDemo(Demo demo) override;
    void capture(const QString &folder) override;
    QList<StatusMenuModel::Page> menuPages() const override;
    QString selectedPageName() const override;

signals:
    void launched();

private:
    void updateStatusItem(bool show);
    void startServicesAfterFirstFrame();

    Services &m_services;
    ScreenList m_screens;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<X11PointerSource> m_pointerSource;
    std::unique_ptr<IslandController> m_island;
    std::unique_ptr<StatusItemController> m_statusItem;
    QStringList m_pending;
    UrlCommandLimiter m_limiter;
    bool m_launched = false;
    bool m_servicesStarted = false;
};
