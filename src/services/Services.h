#pragma once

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
#include "services/slack/SlackService.h"
#include "services/weather/WeatherService.h"

#include <QObject>
#include <QtQmlIntegration>

#include <memory>

class AppSettings;
class QJSEngine;
class QQmlEngine;

// The one container of the program's services: each is created once, in the
// order of the fields below, and lives as long as the container. Views reach
// it as the QML singleton `Services` and read its services as properties
// (`Services.nowPlaying.item`); they never own them.
//
// The program uses shared(). Snapshot mode and tests may build their own
// container (and hand it to QML with setQmlInstance before the first engine
// asks for it).
class Services : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(NowPlayingService *nowPlaying READ nowPlaying CONSTANT)
    Q_PROPERTY(WeatherService *weather READ weather CONSTANT)
    Q_PROPERTY(AudioService *audio READ audio CONSTANT)
    Q_PROPERTY(PowerService *power READ power CONSTANT)
    Q_PROPERTY(DevicesService *devices READ devices CONSTANT)
    Q_PROPERTY(ClaudeUsageService *claude READ claude CONSTANT)
    Q_PROPERTY(CodexUsageService *codex READ codex CONSTANT)
    Q_PROPERTY(SlackService *slack READ slack CONSTANT)
    Q_PROPERTY(ShelfService *shelf READ shelf CONSTANT)
    Q_PROPERTY(CalendarService *calendar READ calendar CONSTANT)
    Q_PROPERTY(FocusService *focus READ focus CONSTANT)
    Q_PROPERTY(PermissionsCenter *permissions READ permissions CONSTANT)

public:
    // Services to put in a container instead of new ones (tests hand in
    // recording subclasses). Those left empty are created; all are then
    // owned by the container.
    struct Parts {
        std::unique_ptr<NowPlayingService> nowPlaying;
        std::unique_ptr<WeatherService> weather;
        std::unique_ptr<AudioService> audio;
        std::unique_ptr<PowerService> power;
        std::unique_ptr<DevicesService> devices;
        std::unique_ptr<ClaudeUsageService> claude;
        std::unique_ptr<CodexUsageService> codex;
        std::unique_ptr<SlackService> slack;
        std::unique_ptr<ShelfService> shelf;
        std::unique_ptr<CalendarService> calendar;
        std::unique_ptr<FocusService> focus;
        std::unique_ptr<PermissionsCenter> permissions;
    };

    // New services on `settings` (which the caller keeps alive).
    explicit Services(AppSettings &settings, Parts parts = {}, QObject *parent = nullptr);
    ~Services() override;

    // The program's container, on AppSettings::shared(). Created on first use
    // (main thread), never released.
    static Services &shared();

    // The instance QML gets: the one set here, else shared().
    static void setQmlInstance(Services *services);
    static Services *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    AppSettings *settings() const { return m_settings; }
    NowPlayingService *nowPlaying() const { return m_nowPlaying; }
    WeatherService *weather() const { return m_weather; }
    AudioService *audio() const { return m_audio; }
    PowerService *power() const { return m_power; }
    DevicesService *devices() const { return m_devices; }
    ClaudeUsageService *claude() const { return m_claude; }
    CodexUsageService *codex() const { return m_codex; }
    SlackService *slack() const { return m_slack; }
    ShelfService *shelf() const { return m_shelf; }
    CalendarService *calendar() const { return m_calendar; }
    FocusService *focus() const { return m_focus; }
    PermissionsCenter *permissions() const { return m_permissions; }

    // In demo mode (read here, once): applyDemo() and nothing else.
    // Otherwise starts power, audio, now playing, devices, weather, Claude,
    // Codex, Slack, shelf and calendar, in that order, then refreshes the
    // permissions. The focus service has no start.
    void start();

    // Fixed sample data in every service but the permissions: now playing,
    // weather, audio, the demo power state, then devices, Claude, Codex,
    // Slack, shelf, calendar and focus. Starts nothing; may run again.
    void applyDemo();

    // 87 %, charging, plugged in, full in 34 minutes.
    static PowerState demoPowerState();

private:
    AppSettings *m_settings;
    NowPlayingService *m_nowPlaying;
    WeatherService *m_weather;
    AudioService *m_audio;
    PowerService *m_power;
    DevicesService *m_devices;
    ClaudeUsageService *m_claude;
    CodexUsageService *m_codex;
    SlackService *m_slack;
    ShelfService *m_shelf;
    CalendarService *m_calendar;
    FocusService *m_focus;
    PermissionsCenter *m_permissions;
};
