#pragma once

#include "SettingsEnums.h"
#include "SlackProbe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

class LoginItem;
class UserDefaults;

// Every user choice of the program: one property per setting, read once from
// the user defaults at creation and written back under the property's own
// name whenever it changes. Every view and service observes it.
//
// Reading rules: a boolean, integer or double setting takes the stored number
// when it converts exactly to the setting's type (a boolean only from 0 or 1);
// an enumeration takes the stored case name when it matches exactly; a
// string or list takes the stored string or list of strings; anything else
// (missing key, another type, unknown name) reads as the default. Nothing is
// clamped or validated: the settings window offers the values to choose from.
//
// Setters return at once when the value does not change; otherwise the
// value is stored, written to the user defaults, and the property's own
// signal then `changed()` are emitted.
//
// Main thread only.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppSettings is owned by the services container")

    Q_PROPERTY(SettingsEnums::OpenMode openMode READ openMode WRITE setOpenMode NOTIFY openModeChanged FINAL)
    Q_PROPERTY(double hoverDelay READ hoverDelay WRITE setHoverDelay NOTIFY hoverDelayChanged FINAL)
    Q_PROPERTY(bool collapseOnLeave READ collapseOnLeave WRITE setCollapseOnLeave NOTIFY collapseOnLeaveChanged FINAL)
    Q_PROPERTY(bool haptics READ haptics WRITE setHaptics NOTIFY hapticsChanged FINAL)
    Q_PROPERTY(SettingsEnums::DisplayChoice display READ display WRITE setDisplay NOTIFY displayChanged FINAL)
    Q_PROPERTY(bool compactActivities READ compactActivities WRITE setCompactActivities NOTIFY compactActivitiesChanged FINAL)
    Q_PROPERTY(bool musicPriority READ musicPriority WRITE setMusicPriority NOTIFY musicPriorityChanged FINAL)
    Q_PROPERTY(bool showMenuBarIcon READ showMenuBarIcon WRITE setShowMenuBarIcon NOTIFY showMenuBarIconChanged FINAL)
    Q_PROPERTY(QList<SettingsEnums::IslandPage> pageOrder READ pageOrder WRITE setPageOrder NOTIFY pageOrderChanged FINAL)
    Q_PROPERTY(QList<SettingsEnums::IslandPage> disabledPages READ disabledPages WRITE setDisabledPages NOTIFY disabledPagesChanged FINAL)
    Q_PROPERTY(SettingsEnums::IslandPage selectedPage READ selectedPage WRITE setSelectedPage NOTIFY selectedPageChanged FINAL)
    Q_PROPERTY(SettingsEnums::MusicSource musicSource READ musicSource WRITE setMusicSource NOTIFY musicSourceChanged FINAL)
    Q_PROPERTY(qint64 seekInterval READ seekInterval WRITE setSeekInterval NOTIFY seekIntervalChanged FINAL)
    Q_PROPERTY(bool liveBars READ liveBars WRITE setLiveBars NOTIFY liveBarsChanged FINAL)
    Q_PROPERTY(bool showPausedCompact READ showPausedCompact WRITE setShowPausedCompact NOTIFY showPausedCompactChanged FINAL)
    Q_PROPERTY(bool trackChangePreview READ trackChangePreview WRITE setTrackChangePreview NOTIFY trackChangePreviewChanged FINAL)
    Q_PROPERTY(SettingsEnums::WeatherLocationMode weatherMode READ weatherMode WRITE setWeatherMode NOTIFY weatherModeChanged FINAL)
    Q_PROPERTY(QString cityName READ cityName WRITE setCityName NOTIFY cityNameChanged FINAL)
    Q_PROPERTY(double cityLatitude READ cityLatitude WRITE setCityLatitude NOTIFY cityLatitudeChanged FINAL)
    Q_PROPERTY(double cityLongitude READ cityLongitude WRITE setCityLongitude NOTIFY cityLongitudeChanged FINAL)
    Q_PROPERTY(SettingsEnums::TemperatureUnit temperatureUnit READ temperatureUnit WRITE setTemperatureUnit NOTIFY temperatureUnitChanged FINAL)
    Q_PROPERTY(qint64 weatherRefreshMinutes READ weatherRefreshMinutes WRITE setWeatherRefreshMinutes NOTIFY weatherRefreshMinutesChanged FINAL)
    Q_PROPERTY(bool volumeHUD READ volumeHUD WRITE setVolumeHUD NOTIFY volumeHUDChanged FINAL)
    Q_PROPERTY(bool outputChangeBanner READ outputChangeBanner WRITE setOutputChangeBanner NOTIFY outputChangeBannerChanged FINAL)
    Q_PROPERTY(bool deviceBanners READ deviceBanners WRITE setDeviceBanners NOTIFY deviceBannersChanged FINAL)
    Q_PROPERTY(bool chargingBanner READ chargingBanner WRITE setChargingBanner NOTIFY chargingBannerChanged FINAL)
    Q_PROPERTY(bool lowBatteryAlerts READ lowBatteryAlerts WRITE setLowBatteryAlerts NOTIFY lowBatteryAlertsChanged FINAL)
    Q_PROPERTY(bool showDrives READ showDrives WRITE setShowDrives NOTIFY showDrivesChanged FINAL)
    Q_PROPERTY(bool showDisplays READ showDisplays WRITE setShowDisplays NOTIFY showDisplaysChanged FINAL)
    Q_PROPERTY(SettingsEnums::ClaudeSource claudeSource READ claudeSource WRITE setClaudeSource NOTIFY claudeSourceChanged FINAL)
    Q_PROPERTY(qint64 claudeRefreshMinutes READ claudeRefreshMinutes WRITE setClaudeRefreshMinutes NOTIFY claudeRefreshMinutesChanged FINAL)
    Q_PROPERTY(bool claudeAlerts READ claudeAlerts WRITE setClaudeAlerts NOTIFY claudeAlertsChanged FINAL)
    Q_PROPERTY(qint64 claudeAlertStep READ claudeAlertStep WRITE setClaudeAlertStep NOTIFY claudeAlertStepChanged FINAL)
    Q_PROPERTY(bool claudeSystemNotification READ claudeSystemNotification WRITE setClaudeSystemNotification NOTIFY claudeSystemNotificationChanged FINAL)
    Q_PROPERTY(bool claudeAlertSound READ claudeAlertSound WRITE setClaudeAlertSound NOTIFY claudeAlertSoundChanged FINAL)
    Q_PROPERTY(bool claudeWeeklyAlerts READ claudeWeeklyAlerts WRITE setClaudeWeeklyAlerts NOTIFY claudeWeeklyAlertsChanged FINAL)
    Q_PROPERTY(bool claudeAutoRefresh READ claudeAutoRefresh WRITE setClaudeAutoRefresh NOTIFY claudeAutoRefreshChanged FINAL)
    Q_PROPERTY(SettingsEnums::CodexSource codexSource READ codexSource WRITE setCodexSource NOTIFY codexSourceChanged FINAL)
    Q_PROPERTY(qint64 codexRefreshMinutes READ codexRefreshMinutes WRITE setCodexRefreshMinutes NOTIFY codexRefreshMinutesChanged FINAL)
    Q_PROPERTY(bool codexAlerts READ codexAlerts WRITE setCodexAlerts NOTIFY codexAlertsChanged FINAL)
    Q_PROPERTY(qint64 codexAlertStep READ codexAlertStep WRITE setCodexAlertStep NOTIFY codexAlertStepChanged FINAL)
    Q_PROPERTY(bool codexWeeklyAlerts READ codexWeeklyAlerts WRITE setCodexWeeklyAlerts NOTIFY codexWeeklyAlertsChanged FINAL)
    Q_PROPERTY(bool codexAlertSound READ codexAlertSound WRITE setCodexAlertSound NOTIFY codexAlertSoundChanged FINAL)
    Q_PROPERTY(bool codexSystemNotification READ codexSystemNotification WRITE setCodexSystemNotification NOTIFY codexSystemNotificationChanged FINAL)
    Q_PROPERTY(bool slackEnabled READ slackEnabled WRITE setSlackEnabled NOTIFY slackEnabledChanged FINAL)
    Q_PROPERTY(bool slackBanners READ slackBanners WRITE setSlackBanners NOTIFY slackBannersChanged FINAL)
    Q_PROPERTY(bool slackContent READ slackContent WRITE setSlackContent NOTIFY slackContentChanged FINAL)
    Q_PROPERTY(bool slackHidePreview READ slackHidePreview WRITE setSlackHidePreview NOTIFY slackHidePreviewChanged FINAL)
    Q_PROPERTY(bool dropZones READ dropZones WRITE setDropZones NOTIFY dropZonesChanged FINAL)
    Q_PROPERTY(QStringList hiddenCalendars READ hiddenCalendars WRITE setHiddenCalendars NOTIFY hiddenCalendarsChanged FINAL)
    Q_PROPERTY(bool showAllDayEvents READ showAllDayEvents WRITE setShowAllDayEvents NOTIFY showAllDayEventsChanged FINAL)
    Q_PROPERTY(bool eventReminders READ eventReminders WRITE setEventReminders NOTIFY eventRemindersChanged FINAL)
    Q_PROPERTY(qint64 reminderMinutes READ reminderMinutes WRITE setReminderMinutes NOTIFY reminderMinutesChanged FINAL)
    Q_PROPERTY(qint64 focusMinutes READ focusMinutes WRITE setFocusMinutes NOTIFY focusMinutesChanged FINAL)
    Q_PROPERTY(qint64 breakMinutes READ breakMinutes WRITE setBreakMinutes NOTIFY breakMinutesChanged FINAL)
    Q_PROPERTY(qint64 focusSessions READ focusSessions WRITE setFocusSessions NOTIFY focusSessionsChanged FINAL)
    Q_PROPERTY(bool focusAutoContinue READ focusAutoContinue WRITE setFocusAutoContinue NOTIFY focusAutoContinueChanged FINAL)
    Q_PROPERTY(bool focusSound READ focusSound WRITE setFocusSound NOTIFY focusSoundChanged FINAL)
    Q_PROPERTY(QString focusTask READ focusTask WRITE setFocusTask NOTIFY focusTaskChanged FINAL)
    Q_PROPERTY(bool demoMode READ demoMode WRITE setDemoMode NOTIFY demoModeChanged FINAL)
    Q_PROPERTY(bool onboarded READ onboarded WRITE setOnboarded NOTIFY onboardedChanged FINAL)

    // Derived: pageOrder without the disabled pages (never empty).
    Q_PROPERTY(QList<SettingsEnums::IslandPage> enabledPages READ enabledPages NOTIFY enabledPagesChanged FINAL)
    // Whether Orvo starts at login; lives in the autostart folder, not in the
    // user defaults.
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged FINAL)

public:
    // What the first-run rules and the login item look at. Tests give their
    // own; `system()` is the real machine.
    struct Environment {
        // The ".codex" folder is looked for here.
        QString homePath;
        // Whether Slack is installed; without a probe, Slack counts as absent.
        // Shared: an environment is copied, and tests keep the probe to change
        // its answer between two starts.
        std::shared_ptr<SlackProbe> slackProbe;
        // Folder of the autostart entry.
        QString autostartDirectory;
        // Program started at login.
        QString program;

        static Environment system();
        // The probe `system()`'s environment asks, each time it asks. Desktop
        // entries are the platform's to read, so the application sets it at
        // start, before the settings are first read; unset, Slack counts as
        // absent.
        static inline std::shared_ptr<SlackProbe> systemSlackProbe;
    };

    explicit AppSettings(UserDefaults &defaults, Environment environment = Environment::system(),
                         QObject *parent = nullptr);
    ~AppSettings() override;

    // The program's settings on UserDefaults::shared(). Created on first use,
    // never destroyed.
    static AppSettings &shared();

    // How the expanded island opens.
    OpenMode openMode() const { return m_openMode; }
    void setOpenMode(OpenMode value);

    // Pointer rest time, in seconds, before hover opens the island.
    double hoverDelay() const { return m_hoverDelay; }
    void setHoverDelay(double value);

    // Close the expanded island when the pointer leaves it.
    bool collapseOnLeave() const { return m_collapseOnLeave; }
    void setCollapseOnLeave(bool value);

    // Haptic feedback.
    bool haptics() const { return m_haptics; }
    void setHaptics(bool value);

    // Which screen carries the island.
    DisplayChoice display() const { return m_display; }
    void setDisplay(DisplayChoice value);

    // Show the compact activity beside the notch.
    bool compactActivities() const { return m_compactActivities; }
    void setCompactActivities(bool value);

    // Switch to the music page when music starts.
    bool musicPriority() const { return m_musicPriority; }
    void setMusicPriority(bool value);

    // Show the status item.
    bool showMenuBarIcon() const { return m_showMenuBarIcon; }
    void setShowMenuBarIcon(bool value);

    // Order of the pages: always every page once.
    QList<IslandPage> pageOrder() const { return m_pageOrder; }
    void setPageOrder(const QList<IslandPage> &value);

    // Pages hidden from the island (a set, kept in page order).
    QList<IslandPage> disabledPages() const { return m_disabledPages; }
    void setDisabledPages(const QList<IslandPage> &value);

    // The current page (compact activity and expanded page).
    IslandPage selectedPage() const { return m_selectedPage; }
    void setSelectedPage(IslandPage value);

    // Where now-playing information comes from.
    MusicSource musicSource() const { return m_musicSource; }
    void setMusicSource(MusicSource value);

    // Step of fast forward and rewind, in seconds.
    qint64 seekInterval() const { return m_seekInterval; }
    void setSeekInterval(qint64 value);

    // Animated level bars of the playing track.
    bool liveBars() const { return m_liveBars; }
    void setLiveBars(bool value);

    // Keep a paused track in the compact activity.
    bool showPausedCompact() const { return m_showPausedCompact; }
    void setShowPausedCompact(bool value);

    // Banner at each track change.
    bool trackChangePreview() const { return m_trackChangePreview; }
    void setTrackChangePreview(bool value);

    // Weather for the current location or the chosen city.
    WeatherLocationMode weatherMode() const { return m_weatherMode; }
    void setWeatherMode(WeatherLocationMode value);

    // Name of the chosen city.
    QString cityName() const { return m_cityName; }
    void setCityName(const QString &value);

    // Latitude of the chosen city, in degrees (default: Paris).
    double cityLatitude() const { return m_cityLatitude; }
    void setCityLatitude(double value);

    // Longitude of the chosen city, in degrees (default: Paris).
    double cityLongitude() const { return m_cityLongitude; }
    void setCityLongitude(double value);

    // Unit of shown temperatures.
    TemperatureUnit temperatureUnit() const { return m_temperatureUnit; }
    void setTemperatureUnit(TemperatureUnit value);

    // Weather refresh interval, in minutes.
    qint64 weatherRefreshMinutes() const { return m_weatherRefreshMinutes; }
    void setWeatherRefreshMinutes(qint64 value);

    // Volume wings in the notch.
    bool volumeHUD() const { return m_volumeHUD; }
    void setVolumeHUD(bool value);

    // Announce audio-output changes.
    bool outputChangeBanner() const { return m_outputChangeBanner; }
    void setOutputChangeBanner(bool value);

    // Banner when an accessory connects, with its batteries.
    bool deviceBanners() const { return m_deviceBanners; }
    void setDeviceBanners(bool value);

    // Show the charge when the power cable is plugged in.
    bool chargingBanner() const { return m_chargingBanner; }
    void setChargingBanner(bool value);

    // Low-battery alerts.
    bool lowBatteryAlerts() const { return m_lowBatteryAlerts; }
    void setLowBatteryAlerts(bool value);

    // External drives (with eject).
    bool showDrives() const { return m_showDrives; }
    void setShowDrives(bool value);

    // External displays.
    bool showDisplays() const { return m_showDisplays; }
    void setShowDisplays(bool value);

    // Where Claude usage limits come from.
    ClaudeSource claudeSource() const { return m_claudeSource; }
    void setClaudeSource(ClaudeSource value);

    // Claude usage refresh interval, in minutes.
    qint64 claudeRefreshMinutes() const { return m_claudeRefreshMinutes; }
    void setClaudeRefreshMinutes(qint64 value);

    // Alert at each step of the 5-hour Claude limit.
    bool claudeAlerts() const { return m_claudeAlerts; }
    void setClaudeAlerts(bool value);

    // Step between two Claude alerts, in percent.
    qint64 claudeAlertStep() const { return m_claudeAlertStep; }
    void setClaudeAlertStep(qint64 value);

    // Also post Claude alerts as system notifications.
    bool claudeSystemNotification() const { return m_claudeSystemNotification; }
    void setClaudeSystemNotification(bool value);

    // Sound with Claude alerts.
    bool claudeAlertSound() const { return m_claudeAlertSound; }
    void setClaudeAlertSound(bool value);

    // Also alert on the weekly Claude limit.
    bool claudeWeeklyAlerts() const { return m_claudeWeeklyAlerts; }
    void setClaudeWeeklyAlerts(bool value);

    // Renew an expired Claude Code token automatically.
    bool claudeAutoRefresh() const { return m_claudeAutoRefresh; }
    void setClaudeAutoRefresh(bool value);

    // Where Codex usage limits come from.
    CodexSource codexSource() const { return m_codexSource; }
    void setCodexSource(CodexSource value);

    // Codex usage refresh interval, in minutes.
    qint64 codexRefreshMinutes() const { return m_codexRefreshMinutes; }
    void setCodexRefreshMinutes(qint64 value);

    // Alert at each step of the 5-hour Codex limit.
    bool codexAlerts() const { return m_codexAlerts; }
    void setCodexAlerts(bool value);

    // Step between two Codex alerts, in percent.
    qint64 codexAlertStep() const { return m_codexAlertStep; }
    void setCodexAlertStep(qint64 value);

    // Also alert on the weekly Codex limit.
    bool codexWeeklyAlerts() const { return m_codexWeeklyAlerts; }
    void setCodexWeeklyAlerts(bool value);

    // Sound with Codex alerts.
    bool codexAlertSound() const { return m_codexAlertSound; }
    void setCodexAlertSound(bool value);

    // Also post Codex alerts as system notifications.
    bool codexSystemNotification() const { return m_codexSystemNotification; }
    void setCodexSystemNotification(bool value);

    // Show Slack in the island.
    bool slackEnabled() const { return m_slackEnabled; }
    void setSlackEnabled(bool value);

    // Banner at each new Slack notification.
    bool slackBanners() const { return m_slackBanners; }
    void setSlackBanners(bool value);

    // Show sender and message of Slack notifications.
    bool slackContent() const { return m_slackContent; }
    void setSlackContent(bool value);

    // Hide the message text (screen sharing).
    bool slackHidePreview() const { return m_slackHidePreview; }
    void setSlackHidePreview(bool value);

    // Drop zones when files are dragged towards the notch.
    bool dropZones() const { return m_dropZones; }
    void setDropZones(bool value);

    // Identifiers of calendars not shown, in order.
    QStringList hiddenCalendars() const { return m_hiddenCalendars; }
    void setHiddenCalendars(const QStringList &value);

    // Show all-day events.
    bool showAllDayEvents() const { return m_showAllDayEvents; }
    void setShowAllDayEvents(bool value);

    // Reminder in the notch before each event.
    bool eventReminders() const { return m_eventReminders; }
    void setEventReminders(bool value);

    // How long before an event the reminder comes, in minutes.
    qint64 reminderMinutes() const { return m_reminderMinutes; }
    void setReminderMinutes(qint64 value);

    // Length of a focus block, in minutes.
    qint64 focusMinutes() const { return m_focusMinutes; }
    void setFocusMinutes(qint64 value);

    // Length of a break, in minutes.
    qint64 breakMinutes() const { return m_breakMinutes; }
    void setBreakMinutes(qint64 value);

    // Number of focus blocks in a run.
    qint64 focusSessions() const { return m_focusSessions; }
    void setFocusSessions(qint64 value);

    // Start the next block automatically after a break.
    bool focusAutoContinue() const { return m_focusAutoContinue; }
    void setFocusAutoContinue(bool value);

    // Background noise during focus blocks.
    bool focusSound() const { return m_focusSound; }
    void setFocusSound(bool value);

    // Text of the current focus task.
    QString focusTask() const { return m_focusTask; }
    void setFocusTask(const QString &value);

    // Fill every service with sample data instead of starting it.
    bool demoMode() const { return m_demoMode; }
    void setDemoMode(bool value);

    // The first launch has been handled.
    bool onboarded() const { return m_onboarded; }
    void setOnboarded(bool value);

    // pageOrder without the pages of disabledPages, in order; music alone
    // when that leaves nothing (even if music itself is disabled).
    QList<IslandPage> enabledPages() const;

    // Shows or hides one page. Hiding is refused while fewer than two pages
    // are enabled (whichever page is asked for).
    Q_INVOKABLE void setPage(SettingsEnums::IslandPage page, bool enabled);
    // Moves one page within pageOrder by a signed number of places, clamped
    // to the ends.
    Q_INVOKABLE void movePage(SettingsEnums::IslandPage page, int offset);

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool enabled);

    // Helpers shared with the reading rules, public for their tests.
    // Every page once: the given pages in order (repeats dropped), then the
    // missing ones in page order.
    static QList<IslandPage> completePageOrder(const QList<IslandPage> &pages);
    // The pages as a set: each once, in page order.
    static QList<IslandPage> pageSet(const QList<IslandPage> &pages);
    // The pages among `names`, in order, unknown names dropped.
    static QList<IslandPage> pagesNamed(const QStringList &names);
    static QStringList pageNames(const QList<IslandPage> &pages);

Q_SIGNALS:
    // After any property changed.
    void changed();

    void openModeChanged();
    void hoverDelayChanged();
    void collapseOnLeaveChanged();
    void hapticsChanged();
    void displayChanged();
    void compactActivitiesChanged();
    void musicPriorityChanged();
    void showMenuBarIconChanged();
    void pageOrderChanged();
    void disabledPagesChanged();
    void selectedPageChanged();
    void musicSourceChanged();
    void seekIntervalChanged();
    void liveBarsChanged();
    void showPausedCompactChanged();
    void trackChangePreviewChanged();
    void weatherModeChanged();
    void cityNameChanged();
    void cityLatitudeChanged();
    void cityLongitudeChanged();
    void temperatureUnitChanged();
    void weatherRefreshMinutesChanged();
    void volumeHUDChanged();
    void outputChangeBannerChanged();
    void deviceBannersChanged();
    void chargingBannerChanged();
    void lowBatteryAlertsChanged();
    void showDrivesChanged();
    void showDisplaysChanged();
    void claudeSourceChanged();
    void claudeRefreshMinutesChanged();
    void claudeAlertsChanged();
    void claudeAlertStepChanged();
    void claudeSystemNotificationChanged();
    void claudeAlertSoundChanged();
    void claudeWeeklyAlertsChanged();
    void claudeAutoRefreshChanged();
    void codexSourceChanged();
    void codexRefreshMinutesChanged();
    void codexAlertsChanged();
    void codexAlertStepChanged();
    void codexWeeklyAlertsChanged();
    void codexAlertSoundChanged();
    void codexSystemNotificationChanged();
    void slackEnabledChanged();
    void slackBannersChanged();
    void slackContentChanged();
    void slackHidePreviewChanged();
    void dropZonesChanged();
    void hiddenCalendarsChanged();
    void showAllDayEventsChanged();
    void eventRemindersChanged();
    void reminderMinutesChanged();
    void focusMinutesChanged();
    void breakMinutesChanged();
    void focusSessionsChanged();
    void focusAutoContinueChanged();
    void focusSoundChanged();
    void focusTaskChanged();
    void demoModeChanged();
    void onboardedChanged();
    void enabledPagesChanged();
    void launchAtLoginChanged();

private:
    // The common path of a plain setter: nothing when the value is unchanged;
    // otherwise store it, write it under `key`, then announce it.
    template<typename T>
    void assign(T &field, const T &value, const QString &key, void (AppSettings::*notify)())
    {
        if (field == value)
            return;
        field = value;
        persist(key, field);
        Q_EMIT(this->*notify)();
        Q_EMIT changed();
    }
    // Reading at creation, and again after an outside edit of the file.
    void readAll(bool announce);
    template<typename T>
    void take(T &field, const std::type_identity_t<T> &value, void (AppSettings::*notify)())
    {
        if (same(field, value))
            return;
        field = value;
        if (m_announce) {
            m_anyTaken = true;
            Q_EMIT(this->*notify)();
        }
    }
    template<typename T>
    static bool same(const T &a, const T &b)
    {
        return a == b;
    }
    static bool same(double a, double b)
    {
        return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
    }
    void persist(const QString &key, bool value);
    void persist(const QString &key, qint64 value);
    void persist(const QString &key, double value);
    void persist(const QString &key, const QString &value);
    void persist(const QString &key, const QStringList &value);
    template<typename E>
        requires std::is_enum_v<E>
    void persist(const QString &key, E value)
    {
        persist(key, caseName(value));
    }

    UserDefaults &m_defaults;
    Environment m_environment;
    std::unique_ptr<LoginItem> m_loginItem;
    bool m_announce = false;
    bool m_anyTaken = false;

    OpenMode m_openMode{};
    double m_hoverDelay{};
    bool m_collapseOnLeave{};
    bool m_haptics{};
    DisplayChoice m_display{};
    bool m_compactActivities{};
    bool m_musicPriority{};
    bool m_showMenuBarIcon{};
    QList<IslandPage> m_pageOrder{};
    QList<IslandPage> m_disabledPages{};
    IslandPage m_selectedPage{};
    MusicSource m_musicSource{};
    qint64 m_seekInterval{};
    bool m_liveBars{};
    bool m_showPausedCompact{};
    bool m_trackChangePreview{};
    WeatherLocationMode m_weatherMode{};
    QString m_cityName{};
    double m_cityLatitude{};
    double m_cityLongitude{};
    TemperatureUnit m_temperatureUnit{};
    qint64 m_weatherRefreshMinutes{};
    bool m_volumeHUD{};
    bool m_outputChangeBanner{};
    bool m_deviceBanners{};
    bool m_chargingBanner{};
    bool m_lowBatteryAlerts{};
    bool m_showDrives{};
    bool m_showDisplays{};
    ClaudeSource m_claudeSource{};
    qint64 m_claudeRefreshMinutes{};
    bool m_claudeAlerts{};
    qint64 m_claudeAlertStep{};
    bool m_claudeSystemNotification{};
    bool m_claudeAlertSound{};
    bool m_claudeWeeklyAlerts{};
    bool m_claudeAutoRefresh{};
    CodexSource m_codexSource{};
    qint64 m_codexRefreshMinutes{};
    bool m_codexAlerts{};
    qint64 m_codexAlertStep{};
    bool m_codexWeeklyAlerts{};
    bool m_codexAlertSound{};
    bool m_codexSystemNotification{};
    bool m_slackEnabled{};
    bool m_slackBanners{};
    bool m_slackContent{};
    bool m_slackHidePreview{};
    bool m_dropZones{};
    QStringList m_hiddenCalendars{};
    bool m_showAllDayEvents{};
    bool m_eventReminders{};
    qint64 m_reminderMinutes{};
    qint64 m_focusMinutes{};
    qint64 m_breakMinutes{};
    qint64 m_focusSessions{};
    bool m_focusAutoContinue{};
    bool m_focusSound{};
    QString m_focusTask{};
    bool m_demoMode{};
    bool m_onboarded{};
};
