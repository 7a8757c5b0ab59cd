#include "Services.h"

#include "services/audio/AudioService.h"
#include "services/calendar/CalendarService.h"
#include "services/claude/ClaudeUsageService.h"
#include "services/codex/CodexUsageService.h"
#include "services/devices/DevicesService.h"
#include "services/focus/FocusService.h"
#include "services/nowplaying/NowPlayingService.h"
#include "services/permissions/PermissionsCenter.h"
#include "services/power/PowerService.h"
#include "services/shelf/ShelfService.h"
#include "services/slack/NotificationDatabase.h"
#include "services/slack/SlackService.h"
#include "services/weather/WeatherService.h"
#include "shared/AppSettings.h"
#include "shared/Log.h"

#include <QPointer>
#include <QQmlEngine>

namespace {

// Takes the given service, or makes a new one with `make`, and hands it to
// the container.
template<typename Service, typename Make>
Service *adopt(std::unique_ptr<Service> &given, QObject *owner, Make make)
{
    Service *service = given ? given.release() : make();
    service->setParent(owner);
    return service;
}

template<typename Service>
Service *adopt(std::unique_ptr<Service> &given, QObject *owner)
{
    return adopt(given, owner, [] { return new Service; });
}

QPointer<Services> qmlInstance;

} // namespace

// Members are initialised in declaration order: the services are created in
// the container's field order.
Services::Services(AppSettings &settings, Parts parts, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_nowPlaying(adopt(parts.nowPlaying, this, [&settings] { return new NowPlayingService(settings); }))
    , m_weather(adopt(parts.weather, this, [&settings] { return new WeatherService(settings, {}); }))
    , m_audio(adopt(parts.audio, this))
    , m_power(adopt(parts.power, this))
    , m_devices(adopt(parts.devices, this))
    , m_claude(adopt(parts.claude, this, [&settings] { return new ClaudeUsageService(settings); }))
    , m_codex(adopt(parts.codex, this, [&settings] { return new CodexUsageService(settings); }))
    , m_slack(adopt(parts.slack, this, [&settings] { return new SlackService(settings); }))
    , m_shelf(adopt(parts.shelf, this))
    , m_calendar(adopt(parts.calendar, this))
    , m_focus(adopt(parts.focus, this, [&settings] { return new FocusService(settings); }))
    , m_permissions(adopt(parts.permissions, this))
{
    m_permissions->setNotificationStore(NotificationDatabase::container());
}

Services::~Services() = default;

Services &Services::shared()
{
    static Services *services = new Services(AppSettings::shared());
    return *services;
}

void Services::setQmlInstance(Services *services)
{
    qmlInstance = services;
}

Services *Services::create(QQmlEngine *, QJSEngine *)
{
    Services *services = qmlInstance ? qmlInstance.data() : &shared();
    QJSEngine::setObjectOwnership(services, QJSEngine::CppOwnership);
    return services;
}

void Services::start()
{
    if (m_settings->demoMode()) {
        qCInfo(lcServices) << "demo mode: sample data, no service started";
        applyDemo();
        return;
    }
    m_power->start();
    m_audio->start();
    m_nowPlaying->start();
    m_devices->start();
    m_weather->start();
    m_claude->start();
    m_codex->start();
    m_slack->start();
    m_shelf->start();
    m_calendar->start();
    m_permissions->refresh();
}

void Services::applyDemo()
{
    m_nowPlaying->applyDemo();
    m_weather->applyDemo();
    m_audio->applyDemo();
    m_power->setState(demoPowerState());
    m_devices->applyDemo();
    m_claude->applyDemo();
    m_codex->applyDemo();
    m_slack->applyDemo();
    m_shelf->applyDemo();
    m_calendar->applyDemo();
    m_focus->applyDemo();
}

PowerState Services::demoPowerState()
{
    PowerState state;
    state.hasBattery = true;
    state.level = 87;
    state.isCharging = true;
    state.isPluggedIn = true;
    state.isCharged = false;
    state.minutesToEmpty = std::nullopt;
    state.minutesToFull = 34;
    state.lowPowerMode = false;
    return state;
}
