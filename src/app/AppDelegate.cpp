#include "AppDelegate.h"

#include "app/StatusItemController.h"
#include "app/UrlCommandRouter.h"
#include "app/WindowCapture.h"
#include "design/PageCatalogue.h"
#include "design/Symbol.h"
#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "platform/WindowList.h"
#include "platform/X11PointerSource.h"
#include "services/Services.h"
#include "settings/SettingsWindowController.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AppDelegate::AppDelegate(Services &services, ScreenList screens, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_screens(std::move(screens))
{
}

AppDelegate::~AppDelegate()
{
    m_statusItem.reset();
    m_island.reset();
    m_pointerSource.reset();
    m_settingsWindow.reset();
    m_model.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    AppSettings &settings = *m_services.settings();
    QPointer<AppDelegate> self(this);

    // Demo mode's sample data is there from the start; the real services
    // (bus peers, the helper, the network) wait for the first frame.
    if (settings.demoMode()) {
        m_servicesStarted = true;
        m_services.start();
    }
    m_model = std::make_unique<IslandModel>(m_services);
    m_settingsWindow = std::make_unique<SettingsWindowController>(m_services);
    connect(m_model.get(), &IslandModel::settingsRequested, this, [self](const QString &pane) {
        if (self && self->m_settingsWindow)
            self->m_settingsWindow->show(SettingsPanes::fromName(pane));
    });
    m_island = std::make_unique<IslandController>(*m_model, *m_services.settings(), m_screens);
    m_pointerSource = std::make_unique<X11PointerSource>();
    if (m_pointerSource->isAvailable())
        m_island->attachPointer(*m_pointerSource);
    m_island->panel().orderFrontRegardless();
    startServicesAfterFirstFrame();

    // The menu-bar icon follows the setting, delivered on the main queue,
    // starting with its current value.
    auto deliver = [self] {
        MainQueue::shared().post([self] {
            if (self)
                self->updateStatusItem(self->m_services.settings()->showMenuBarIcon());
        });
    };
    connect(&settings, &AppSettings::showMenuBarIconChanged, this, deliver);
    deliver();

    if (!settings.onboarded()) {
        settings.setOnboarded(true);
        MainQueue::shared().schedule(onboardingDelay, [self] {
            if (self && self->m_settingsWindow)
                self->m_settingsWindow->show(SettingsPane::Connections);
        });
    }

    m_launched = true;
    if (settings.demoMode())
        qCInfo(lcApp) << "launched in demo mode";
    else
        qCInfo(lcApp) << "launched";
    emit launched();
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString &url : pending)
        handle(url);
}

// Nothing the collapsed island's first frame needs comes from the services:
// it draws the island without them, and each fills in as it starts.
void AppDelegate::startServicesAfterFirstFrame()
{
    if (m_servicesStarted)
        return;
    QPointer<AppDelegate> self(this);
    auto start = [self] {
        if (!self || self->m_servicesStarted)
            return;
        self->m_servicesStarted = true;
        self->m_services.start();
    };
    connect(&m_island->panel(), &QQuickWindow::frameSwapped, this, [start] { MainQueue::shared().post(start); },
            Qt::SingleShotConnection);
    MainQueue::shared().schedule(servicesStartLatest, start);
}

bool AppDelegate::applicationShouldHandleReopen()
{
    if (m_settingsWindow)
        m_settingsWindow->show(std::nullopt);
    return false;
}

void AppDelegate::applicationWillTerminate()
{
    // Stop the now-playing helper so that it is not restarted; nothing else
    // is stopped by hand.
    m_services.nowPlaying()->stop();
}

void AppDelegate::openUrls(const QStringList &urls)
{
    for (const QString &url : urls) {
        // Counted when they arrive, so that a flood before the launch does
        // not pile up either. URLs of other schemes do nothing anyway.
        const auto command = UrlCommandRouter::parse(url);
        if (!command || !m_limiter.admit(command->name))
            continue;
        if (m_launched)
            handle(url);
        else
            m_pending.append(url);
    }
}

void AppDelegate::handle(const QString &url)
{
    UrlCommandRouter::handle(url, *this);
}

void AppDelegate::updateStatusItem(bool show)
{
    if (!show) {
        m_statusItem.reset();
        return;
    }
    if (m_statusItem)
        return;
    QPointer<AppDelegate> self(this);
    m_statusItem = std::make_unique<StatusItemController>(*this, [self] {
        if (self && self->m_settingsWindow)
            self->m_settingsWindow->show(std::nullopt);
    });
}

bool AppDelegate::isIslandExpanded() const
{
    return m_model && m_model->state() == IslandModel::State::Expanded;
}

void AppDelegate::expandIsland(const QString &page)
{
    if (m_model)
        m_model->expand(SettingsEnums::fromCaseName<IslandPage>(page));
}

void AppDelegate::collapseIsland()
{
    if (m_model)
        m_model->collapse();
}

void AppDelegate::menuOpening()
{
    if (m_island && m_island->pointer())
        m_island->pointer()->ownMenuOpening();
}

void AppDelegate::selectPage(const QString &page)
{
    const auto value = SettingsEnums::fromCaseName<IslandPage>(page);
    if (m_model && value)
        m_model->selectPage(*value, std::nullopt, true);
}

void AppDelegate::swipe(int direction)
{
    if (m_model)
        m_model->swipe(direction);
}

void AppDelegate::showSettings(const QString &pane)
{
    if (m_settingsWindow)
        m_settingsWindow->show(SettingsPanes::fromName(pane));
}

bool AppDelegate::isFocusPaused() const
{
    return m_services.focus()->isPaused();
}

void AppDelegate::startFocus()
{
    m_services.focus()->start(std::nullopt);
}

void AppDelegate::pauseFocus()
{
    m_services.focus()->pause();
}

void AppDelegate::resumeFocus()
{
    m_services.focus()->resume();
}

void AppDelegate::skipFocusPhase()
{
    m_services.focus()->completePhase(false);
}

void AppDelegate::stopFocus()
{
    m_services.focus()->stop();
}

void AppDelegate::showDemo(Demo demo)
{
    if (!m_model)
        return;
    switch (demo) {
    case Demo::Volume: {
        const auto &current = m_services.audio()->current();
        m_model->show(Transient::Kind::Volume{m_services.audio()->volume(), false,
                                              current ? current->name : u"Haut-parleurs"_s});
        break;
    }
    case Demo::Charging:
        m_model->show(Transient::Kind::Charging{m_services.power()->state().level, true, true});
        break;
    case Demo::Unplugged:
        m_model->show(Transient::Kind::Charging{m_services.power()->state().level, false, false});
        break;
    case Demo::AirPods: {
        Transient::Kind::Peripheral airpods;
        airpods.name = u"AirPods Pro"_s;
        airpods.symbol = Symbol::safe(u"airpodspro"_s, u"earbuds"_s);
        airpods.connected = true;
        airpods.batteries = {
            DeviceBattery{u"Gauche"_s, 82, Symbol::safe(u"airpodpro.left"_s, u"earbuds"_s)},
            DeviceBattery{u"Droite"_s, 79, Symbol::safe(u"airpodpro.right"_s, u"earbuds"_s)},
            DeviceBattery{u"Boîtier"_s, 46, Symbol::safe(u"airpodspro.chargingcase.wireless.fill"_s, u"case.fill"_s)},
        };
        m_model->show(airpods);
        break;
    }
    case Demo::Claude: {
        m_services.claude()->testAlert();
        break;
    }
    case Demo::Codex: {
        m_services.codex()->testAlert();
        break;
    }
    case Demo::Slack: {
        const auto &slack = *m_services.slack();
        SlackNotification sample;
        if (!slack.notifications().isEmpty()) {
            sample = slack.notifications().first();
        } else {
            sample.id = -1;
            sample.title = u"Camille Laurent"_s;
            sample.subtitle = u"#design"_s;
            sample.body = u"Je t'ai envoyé la nouvelle maquette de l'île 👀"_s;
            sample.date = Clock::shared().now();
        }
        EventBus::shared().post(IslandEvent::Slack{sample, std::max(slack.unreadCount(), 1)});
        break;
    }
    case Demo::LowBattery:
        m_model->show(Transient::Kind::LowBattery{10});
        break;
    case Demo::Drive:
        m_model->show(Transient::Kind::Drive{u"Archives"_s, true});
        break;
    }
}

void AppDelegate::capture(const QString &folder)
{
    // URLs wait for the launch, so the model is there; nothing to capture
    // without it.
    if (m_model)
        WindowCapture::capture(folder, *m_model, m_services, WindowList::windows());
}

QList<StatusMenuModel::Page> AppDelegate::menuPages() const
{
    QList<StatusMenuModel::Page> pages;
    const auto enabled = m_services.settings()->enabledPages();
    for (IslandPage page : enabled)
        pages.append({SettingsEnums::caseName(page), PageCatalogue::title(page), PageCatalogue::symbol(page)});
    return pages;
}

QString AppDelegate::selectedPageName() const
{
    return m_model ? SettingsEnums::caseName(m_model->selectedPage()) : QString();
}
