#include "AppSettings.h"

#include "Log.h"
#include "UserDefaults.h"
#include "platform/DesktopApps.h"
#include "platform/LoginItem.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace SettingsEnums;

namespace {

// An enumeration setting: the stored case name when it matches exactly,
// else the first case.
template<typename E>
E readEnum(const UserDefaults &defaults, const QString &key)
{
    if (const auto name = defaults.stringValue(key)) {
        if (const auto value = fromCaseName<E>(*name))
            return *value;
    }
    return allCases<E>().constFirst();
}

QList<IslandPage> readPageOrder(const QStringList &stored)
{
    return AppSettings::completePageOrder(AppSettings::pagesNamed(stored));
}

// A stored list of strings, even an empty one, is the set. Without one (the
// first run) codex is hidden when there is no ".codex" folder in the home
// folder, and slack when Slack is not installed. Nothing is written back, so
// this is asked again at each start until the set is assigned.
QList<IslandPage> readDisabledPages(const std::optional<QStringList> &stored,
                                    const AppSettings::Environment &environment)
{
    if (stored)
        return AppSettings::pageSet(AppSettings::pagesNamed(*stored));
    QList<IslandPage> pages;
    if (!QFileInfo::exists(QDir(environment.homePath).filePath(u".codex"_s)))
        pages.append(IslandPage::Codex);
    if (!environment.slackInstalled || !environment.slackInstalled())
        pages.append(IslandPage::Slack);
    return AppSettings::pageSet(pages);
}

bool sameDouble(double a, double b)
{
    return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

} // namespace

AppSettings::Environment AppSettings::Environment::system()
{
    Environment environment;
    environment.homePath = QDir::homePath();
    environment.slackInstalled = [] { return DesktopApps::isInstalled(DesktopApps::slackDesktopIds()); };
    environment.autostartDirectory = LoginItem::defaultDirectory();
    environment.program = LoginItem::defaultProgram();
    return environment;
}

AppSettings::AppSettings(UserDefaults &defaults, Environment environment, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_environment(std::move(environment))
    , m_loginItem(std::make_unique<LoginItem>(m_environment.autostartDirectory, m_environment.program))
{
    // Read in declaration order; nothing is written back.
    m_openMode = readEnum<OpenMode>(m_defaults, u"openMode"_s);
    m_hoverDelay = m_defaults.exactDouble(u"hoverDelay"_s).value_or(0.18);
    m_collapseOnLeave = m_defaults.exactBool(u"collapseOnLeave"_s).value_or(true);
    m_haptics = m_defaults.exactBool(u"haptics"_s).value_or(true);
    m_display = readEnum<DisplayChoice>(m_defaults, u"display"_s);
    m_compactActivities = m_defaults.exactBool(u"compactActivities"_s).value_or(true);
    m_musicPriority = m_defaults.exactBool(u"musicPriority"_s).value_or(true);
    m_showMenuBarIcon = m_defaults.exactBool(u"showMenuBarIcon"_s).value_or(true);
    m_pageOrder = readPageOrder(m_defaults.stringListValue(u"pageOrder"_s).value_or(QStringList()));
    m_disabledPages = readDisabledPages(m_defaults.stringListValue(u"disabledPages"_s), m_environment);
    m_selectedPage = readEnum<IslandPage>(m_defaults, u"selectedPage"_s);
    m_musicSource = readEnum<MusicSource>(m_defaults, u"musicSource"_s);
    m_seekInterval = m_defaults.exactInt(u"seekInterval"_s).value_or(15);
    m_liveBars = m_defaults.exactBool(u"liveBars"_s).value_or(true);
    m_showPausedCompact = m_defaults.exactBool(u"showPausedCompact"_s).value_or(true);
    m_trackChangePreview = m_defaults.exactBool(u"trackChangePreview"_s).value_or(true);
    m_weatherMode = readEnum<WeatherLocationMode>(m_defaults, u"weatherMode"_s);
    m_cityName = m_defaults.stringValue(u"cityName"_s).value_or(QString());
    m_cityLatitude = m_defaults.exactDouble(u"cityLatitude"_s).value_or(48.8566);
    m_cityLongitude = m_defaults.exactDouble(u"cityLongitude"_s).value_or(2.3522);
    m_temperatureUnit = readEnum<TemperatureUnit>(m_defaults, u"temperatureUnit"_s);
    m_weatherRefreshMinutes = m_defaults.exactInt(u"weatherRefreshMinutes"_s).value_or(15);
    m_volumeHUD = m_defaults.exactBool(u"volumeHUD"_s).value_or(true);
    m_outputChangeBanner = m_defaults.exactBool(u"outputChangeBanner"_s).value_or(true);
    m_deviceBanners = m_defaults.exactBool(u"deviceBanners"_s).value_or(true);
    m_chargingBanner = m_defaults.exactBool(u"chargingBanner"_s).value_or(true);
    m_lowBatteryAlerts = m_defaults.exactBool(u"lowBatteryAlerts"_s).value_or(true);
    m_showDrives = m_defaults.exactBool(u"showDrives"_s).value_or(true);
    m_showDisplays = m_defaults.exactBool(u"showDisplays"_s).value_or(true);
    m_claudeSource = readEnum<ClaudeSource>(m_defaults, u"claudeSource"_s);
    m_claudeRefreshMinutes = m_defaults.exactInt(u"claudeRefreshMinutes"_s).value_or(2);
    m_claudeAlerts = m_defaults.exactBool(u"claudeAlerts"_s).value_or(true);
    m_claudeAlertStep = m_defaults.exactInt(u"claudeAlertStep"_s).value_or(10);
    m_claudeSystemNotification = m_defaults.exactBool(u"claudeSystemNotification"_s).value_or(false);
    m_claudeAlertSound = m_defaults.exactBool(u"claudeAlertSound"_s).value_or(true);
    m_claudeWeeklyAlerts = m_defaults.exactBool(u"claudeWeeklyAlerts"_s).value_or(false);
    m_claudeAutoRefresh = m_defaults.exactBool(u"claudeAutoRefresh"_s).value_or(false);
    m_codexSource = readEnum<CodexSource>(m_defaults, u"codexSource"_s);
    m_codexRefreshMinutes = m_defaults.exactInt(u"codexRefreshMinutes"_s).value_or(5);
    m_codexAlerts = m_defaults.exactBool(u"codexAlerts"_s).value_or(true);
    m_codexAlertStep = m_defaults.exactInt(u"codexAlertStep"_s).value_or(10);
    m_codexWeeklyAlerts = m_defaults.exactBool(u"codexWeeklyAlerts"_s).value_or(false);
    m_codexAlertSound = m_defaults.exactBool(u"codexAlertSound"_s).value_or(true);
    m_codexSystemNotification = m_defaults.exactBool(u"codexSystemNotification"_s).value_or(false);
    m_slackEnabled = m_defaults.exactBool(u"slackEnabled"_s).value_or(true);
    m_slackBanners = m_defaults.exactBool(u"slackBanners"_s).value_or(true);
    m_slackContent = m_defaults.exactBool(u"slackContent"_s).value_or(true);
    m_slackHidePreview = m_defaults.exactBool(u"slackHidePreview"_s).value_or(false);
    m_dropZones = m_defaults.exactBool(u"dropZones"_s).value_or(true);
    m_hiddenCalendars = m_defaults.stringListValue(u"hiddenCalendars"_s).value_or(QStringList());
    m_showAllDayEvents = m_defaults.exactBool(u"showAllDayEvents"_s).value_or(true);
    m_eventReminders = m_defaults.exactBool(u"eventReminders"_s).value_or(true);
    m_reminderMinutes = m_defaults.exactInt(u"reminderMinutes"_s).value_or(5);
    m_focusMinutes = m_defaults.exactInt(u"focusMinutes"_s).value_or(25);
    m_breakMinutes = m_defaults.exactInt(u"breakMinutes"_s).value_or(5);
    m_focusSessions = m_defaults.exactInt(u"focusSessions"_s).value_or(3);
    m_focusAutoContinue = m_defaults.exactBool(u"focusAutoContinue"_s).value_or(true);
    m_focusSound = m_defaults.exactBool(u"focusSound"_s).value_or(false);
    m_focusTask = m_defaults.stringValue(u"focusTask"_s).value_or(QString());
    m_demoMode = m_defaults.exactBool(u"demoMode"_s).value_or(false);
    m_onboarded = m_defaults.exactBool(u"onboarded"_s).value_or(false);
}

AppSettings::~AppSettings() = default;

AppSettings &AppSettings::shared()
{
    static AppSettings *instance = new AppSettings(UserDefaults::shared());
    return *instance;
}

void AppSettings::setOpenMode(OpenMode value)
{
    if (m_openMode == value)
        return;
    m_openMode = value;
    m_defaults.setString(u"openMode"_s, caseName(m_openMode));
    Q_EMIT openModeChanged();
    Q_EMIT changed();
}

void AppSettings::setHoverDelay(double value)
{
    if (sameDouble(m_hoverDelay, value))
        return;
    m_hoverDelay = value;
    m_defaults.setDouble(u"hoverDelay"_s, m_hoverDelay);
    Q_EMIT hoverDelayChanged();
    Q_EMIT changed();
}

void AppSettings::setCollapseOnLeave(bool value)
{
    if (m_collapseOnLeave == value)
        return;
    m_collapseOnLeave = value;
    m_defaults.setBool(u"collapseOnLeave"_s, m_collapseOnLeave);
    Q_EMIT collapseOnLeaveChanged();
    Q_EMIT changed();
}

void AppSettings::setHaptics(bool value)
{
    if (m_haptics == value)
        return;
    m_haptics = value;
    m_defaults.setBool(u"haptics"_s, m_haptics);
    Q_EMIT hapticsChanged();
    Q_EMIT changed();
}

void AppSettings::setDisplay(DisplayChoice value)
{
    if (m_display == value)
        return;
    m_display = value;
    m_defaults.setString(u"display"_s, caseName(m_display));
    Q_EMIT displayChanged();
    Q_EMIT changed();
}

void AppSettings::setCompactActivities(bool value)
{
    if (m_compactActivities == value)
        return;
    m_compactActivities = value;
    m_defaults.setBool(u"compactActivities"_s, m_compactActivities);
    Q_EMIT compactActivitiesChanged();
    Q_EMIT changed();
}

void AppSettings::setMusicPriority(bool value)
{
    if (m_musicPriority == value)
        return;
    m_musicPriority = value;
    m_defaults.setBool(u"musicPriority"_s, m_musicPriority);
    Q_EMIT musicPriorityChanged();
    Q_EMIT changed();
}

void AppSettings::setShowMenuBarIcon(bool value)
{
    if (m_showMenuBarIcon == value)
        return;
    m_showMenuBarIcon = value;
    m_defaults.setBool(u"showMenuBarIcon"_s, m_showMenuBarIcon);
    Q_EMIT showMenuBarIconChanged();
    Q_EMIT changed();
}

void AppSettings::setPageOrder(const QList<IslandPage> &value)
{
    const QList<IslandPage> normalized = completePageOrder(value);
    if (m_pageOrder == normalized)
        return;
    m_pageOrder = normalized;
    m_defaults.setStringList(u"pageOrder"_s, pageNames(m_pageOrder));
    Q_EMIT pageOrderChanged();
    Q_EMIT enabledPagesChanged();
    Q_EMIT changed();
}

void AppSettings::setDisabledPages(const QList<IslandPage> &value)
{
    const QList<IslandPage> normalized = pageSet(value);
    if (m_disabledPages == normalized)
        return;
    m_disabledPages = normalized;
    m_defaults.setStringList(u"disabledPages"_s, pageNames(m_disabledPages));
    Q_EMIT disabledPagesChanged();
    Q_EMIT enabledPagesChanged();
    Q_EMIT changed();
}

void AppSettings::setSelectedPage(IslandPage value)
{
    if (m_selectedPage == value)
        return;
    m_selectedPage = value;
    m_defaults.setString(u"selectedPage"_s, caseName(m_selectedPage));
    Q_EMIT selectedPageChanged();
    Q_EMIT changed();
}

void AppSettings::setMusicSource(MusicSource value)
{
    if (m_musicSource == value)
        return;
    m_musicSource = value;
    m_defaults.setString(u"musicSource"_s, caseName(m_musicSource));
    Q_EMIT musicSourceChanged();
    Q_EMIT changed();
}

void AppSettings::setSeekInterval(qint64 value)
{
    if (m_seekInterval == value)
        return;
    m_seekInterval = value;
    m_defaults.setInt(u"seekInterval"_s, m_seekInterval);
    Q_EMIT seekIntervalChanged();
    Q_EMIT changed();
}

void AppSettings::setLiveBars(bool value)
{
    if (m_liveBars == value)
        return;
    m_liveBars = value;
    m_defaults.setBool(u"liveBars"_s, m_liveBars);
    Q_EMIT liveBarsChanged();
    Q_EMIT changed();
}

void AppSettings::setShowPausedCompact(bool value)
{
    if (m_showPausedCompact == value)
        return;
    m_showPausedCompact = value;
    m_defaults.setBool(u"showPausedCompact"_s, m_showPausedCompact);
    Q_EMIT showPausedCompactChanged();
    Q_EMIT changed();
}

void AppSettings::setTrackChangePreview(bool value)
{
    if (m_trackChangePreview == value)
        return;
    m_trackChangePreview = value;
    m_defaults.setBool(u"trackChangePreview"_s, m_trackChangePreview);
    Q_EMIT trackChangePreviewChanged();
    Q_EMIT changed();
}

void AppSettings::setWeatherMode(WeatherLocationMode value)
{
    if (m_weatherMode == value)
        return;
    m_weatherMode = value;
    m_defaults.setString(u"weatherMode"_s, caseName(m_weatherMode));
    Q_EMIT weatherModeChanged();
    Q_EMIT changed();
}

void AppSettings::setCityName(const QString &value)
{
    if (m_cityName == value)
        return;
    m_cityName = value;
    m_defaults.setString(u"cityName"_s, m_cityName);
    Q_EMIT cityNameChanged();
    Q_EMIT changed();
}

void AppSettings::setCityLatitude(double value)
{
    if (sameDouble(m_cityLatitude, value))
        return;
    m_cityLatitude = value;
    m_defaults.setDouble(u"cityLatitude"_s, m_cityLatitude);
    Q_EMIT cityLatitudeChanged();
    Q_EMIT changed();
}

void AppSettings::setCityLongitude(double value)
{
    if (sameDouble(m_cityLongitude, value))
        return;
    m_cityLongitude = value;
    m_defaults.setDouble(u"cityLongitude"_s, m_cityLongitude);
    Q_EMIT cityLongitudeChanged();
    Q_EMIT changed();
}

void AppSettings::setTemperatureUnit(TemperatureUnit value)
{
    if (m_temperatureUnit == value)
        return;
    m_temperatureUnit = value;
    m_defaults.setString(u"temperatureUnit"_s, caseName(m_temperatureUnit));
    Q_EMIT temperatureUnitChanged();
    Q_EMIT changed();
}

void AppSettings::setWeatherRefreshMinutes(qint64 value)
{
    if (m_weatherRefreshMinutes == value)
        return;
    m_weatherRefreshMinutes = value;
    m_defaults.setInt(u"weatherRefreshMinutes"_s, m_weatherRefreshMinutes);
    Q_EMIT weatherRefreshMinutesChanged();
    Q_EMIT changed();
}

void AppSettings::setVolumeHUD(bool value)
{
    if (m_volumeHUD == value)
        return;
    m_volumeHUD = value;
    m_defaults.setBool(u"volumeHUD"_s, m_volumeHUD);
    Q_EMIT volumeHUDChanged();
    Q_EMIT changed();
}

void AppSettings::setOutputChangeBanner(bool value)
{
    if (m_outputChangeBanner == value)
        return;
    m_outputChangeBanner = value;
    m_defaults.setBool(u"outputChangeBanner"_s, m_outputChangeBanner);
    Q_EMIT outputChangeBannerChanged();
    Q_EMIT changed();
}

void AppSettings::setDeviceBanners(bool value)
{
    if (m_deviceBanners == value)
        return;
    m_deviceBanners = value;
    m_defaults.setBool(u"deviceBanners"_s, m_deviceBanners);
    Q_EMIT deviceBannersChanged();
    Q_EMIT changed();
}

void AppSettings::setChargingBanner(bool value)
{
    if (m_chargingBanner == value)
        return;
    m_chargingBanner = value;
    m_defaults.setBool(u"chargingBanner"_s, m_chargingBanner);
    Q_EMIT chargingBannerChanged();
    Q_EMIT changed();
}

void AppSettings::setLowBatteryAlerts(bool value)
{
    if (m_lowBatteryAlerts == value)
        return;
    m_lowBatteryAlerts = value;
    m_defaults.setBool(u"lowBatteryAlerts"_s, m_lowBatteryAlerts);
    Q_EMIT lowBatteryAlertsChanged();
    Q_EMIT changed();
}

void AppSettings::setShowDrives(bool value)
{
    if (m_showDrives == value)
        return;
    m_showDrives = value;
    m_defaults.setBool(u"showDrives"_s, m_showDrives);
    Q_EMIT showDrivesChanged();
    Q_EMIT changed();
}

void AppSettings::setShowDisplays(bool value)
{
    if (m_showDisplays == value)
        return;
    m_showDisplays = value;
    m_defaults.setBool(u"showDisplays"_s, m_showDisplays);
    Q_EMIT showDisplaysChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeSource(ClaudeSource value)
{
    if (m_claudeSource == value)
        return;
    m_claudeSource = value;
    m_defaults.setString(u"claudeSource"_s, caseName(m_claudeSource));
    Q_EMIT claudeSourceChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeRefreshMinutes(qint64 value)
{
    if (m_claudeRefreshMinutes == value)
        return;
    m_claudeRefreshMinutes = value;
    m_defaults.setInt(u"claudeRefreshMinutes"_s, m_claudeRefreshMinutes);
    Q_EMIT claudeRefreshMinutesChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeAlerts(bool value)
{
    if (m_claudeAlerts == value)
        return;
    m_claudeAlerts = value;
    m_defaults.setBool(u"claudeAlerts"_s, m_claudeAlerts);
    Q_EMIT claudeAlertsChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeAlertStep(qint64 value)
{
    if (m_claudeAlertStep == value)
        return;
    m_claudeAlertStep = value;
    m_defaults.setInt(u"claudeAlertStep"_s, m_claudeAlertStep);
    Q_EMIT claudeAlertStepChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeSystemNotification(bool value)
{
    if (m_claudeSystemNotification == value)
        return;
    m_claudeSystemNotification = value;
    m_defaults.setBool(u"claudeSystemNotification"_s, m_claudeSystemNotification);
    Q_EMIT claudeSystemNotificationChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeAlertSound(bool value)
{
    if (m_claudeAlertSound == value)
        return;
    m_claudeAlertSound = value;
    m_defaults.setBool(u"claudeAlertSound"_s, m_claudeAlertSound);
    Q_EMIT claudeAlertSoundChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeWeeklyAlerts(bool value)
{
    if (m_claudeWeeklyAlerts == value)
        return;
    m_claudeWeeklyAlerts = value;
    m_defaults.setBool(u"claudeWeeklyAlerts"_s, m_claudeWeeklyAlerts);
    Q_EMIT claudeWeeklyAlertsChanged();
    Q_EMIT changed();
}

void AppSettings::setClaudeAutoRefresh(bool value)
{
    if (m_claudeAutoRefresh == value)
        return;
    m_claudeAutoRefresh = value;
    m_defaults.setBool(u"claudeAutoRefresh"_s, m_claudeAutoRefresh);
    Q_EMIT claudeAutoRefreshChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexSource(CodexSource value)
{
    if (m_codexSource == value)
        return;
    m_codexSource = value;
    m_defaults.setString(u"codexSource"_s, caseName(m_codexSource));
    Q_EMIT codexSourceChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexRefreshMinutes(qint64 value)
{
    if (m_codexRefreshMinutes == value)
        return;
    m_codexRefreshMinutes = value;
    m_defaults.setInt(u"codexRefreshMinutes"_s, m_codexRefreshMinutes);
    Q_EMIT codexRefreshMinutesChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexAlerts(bool value)
{
    if (m_codexAlerts == value)
        return;
    m_codexAlerts = value;
    m_defaults.setBool(u"codexAlerts"_s, m_codexAlerts);
    Q_EMIT codexAlertsChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexAlertStep(qint64 value)
{
    if (m_codexAlertStep == value)
        return;
    m_codexAlertStep = value;
    m_defaults.setInt(u"codexAlertStep"_s, m_codexAlertStep);
    Q_EMIT codexAlertStepChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexWeeklyAlerts(bool value)
{
    if (m_codexWeeklyAlerts == value)
        return;
    m_codexWeeklyAlerts = value;
    m_defaults.setBool(u"codexWeeklyAlerts"_s, m_codexWeeklyAlerts);
    Q_EMIT codexWeeklyAlertsChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexAlertSound(bool value)
{
    if (m_codexAlertSound == value)
        return;
    m_codexAlertSound = value;
    m_defaults.setBool(u"codexAlertSound"_s, m_codexAlertSound);
    Q_EMIT codexAlertSoundChanged();
    Q_EMIT changed();
}

void AppSettings::setCodexSystemNotification(bool value)
{
    if (m_codexSystemNotification == value)
        return;
    m_codexSystemNotification = value;
    m_defaults.setBool(u"codexSystemNotification"_s, m_codexSystemNotification);
    Q_EMIT codexSystemNotificationChanged();
    Q_EMIT changed();
}

void AppSettings::setSlackEnabled(bool value)
{
    if (m_slackEnabled == value)
        return;
    m_slackEnabled = value;
    m_defaults.setBool(u"slackEnabled"_s, m_slackEnabled);
    Q_EMIT slackEnabledChanged();
    Q_EMIT changed();
}

void AppSettings::setSlackBanners(bool value)
{
    if (m_slackBanners == value)
        return;
    m_slackBanners = value;
    m_defaults.setBool(u"slackBanners"_s, m_slackBanners);
    Q_EMIT slackBannersChanged();
    Q_EMIT changed();
}

void AppSettings::setSlackContent(bool value)
{
    if (m_slackContent == value)
        return;
    m_slackContent = value;
    m_defaults.setBool(u"slackContent"_s, m_slackContent);
    Q_EMIT slackContentChanged();
    Q_EMIT changed();
}

void AppSettings::setSlackHidePreview(bool value)
{
    if (m_slackHidePreview == value)
        return;
    m_slackHidePreview = value;
    m_defaults.setBool(u"slackHidePreview"_s, m_slackHidePreview);
    Q_EMIT slackHidePreviewChanged();
    Q_EMIT changed();
}

void AppSettings::setDropZones(bool value)
{
    if (m_dropZones == value)
        return;
    m_dropZones = value;
    m_defaults.setBool(u"dropZones"_s, m_dropZones);
    Q_EMIT dropZonesChanged();
    Q_EMIT changed();
}

void AppSettings::setHiddenCalendars(const QStringList &value)
{
    if (m_hiddenCalendars == value)
        return;
    m_hiddenCalendars = value;
    m_defaults.setStringList(u"hiddenCalendars"_s, m_hiddenCalendars);
    Q_EMIT hiddenCalendarsChanged();
    Q_EMIT changed();
}

void AppSettings::setShowAllDayEvents(bool value)
{
    if (m_showAllDayEvents == value)
        return;
    m_showAllDayEvents = value;
    m_defaults.setBool(u"showAllDayEvents"_s, m_showAllDayEvents);
    Q_EMIT showAllDayEventsChanged();
    Q_EMIT changed();
}

void AppSettings::setEventReminders(bool value)
{
    if (m_eventReminders == value)
        return;
    m_eventReminders = value;
    m_defaults.setBool(u"eventReminders"_s, m_eventReminders);
    Q_EMIT eventRemindersChanged();
    Q_EMIT changed();
}

void AppSettings::setReminderMinutes(qint64 value)
{
    if (m_reminderMinutes == value)
        return;
    m_reminderMinutes = value;
    m_defaults.setInt(u"reminderMinutes"_s, m_reminderMinutes);
    Q_EMIT reminderMinutesChanged();
    Q_EMIT changed();
}

void AppSettings::setFocusMinutes(qint64 value)
{
    if (m_focusMinutes == value)
        return;
    m_focusMinutes = value;
    m_defaults.setInt(u"focusMinutes"_s, m_focusMinutes);
    Q_EMIT focusMinutesChanged();
    Q_EMIT changed();
}

void AppSettings::setBreakMinutes(qint64 value)
{
    if (m_breakMinutes == value)
        return;
    m_breakMinutes = value;
    m_defaults.setInt(u"breakMinutes"_s, m_breakMinutes);
    Q_EMIT breakMinutesChanged();
    Q_EMIT changed();
}

void AppSettings::setFocusSessions(qint64 value)
{
    if (m_focusSessions == value)
        return;
    m_focusSessions = value;
    m_defaults.setInt(u"focusSessions"_s, m_focusSessions);
    Q_EMIT focusSessionsChanged();
    Q_EMIT changed();
}

void AppSettings::setFocusAutoContinue(bool value)
{
    if (m_focusAutoContinue == value)
        return;
    m_focusAutoContinue = value;
    m_defaults.setBool(u"focusAutoContinue"_s, m_focusAutoContinue);
    Q_EMIT focusAutoContinueChanged();
    Q_EMIT changed();
}

void AppSettings::setFocusSound(bool value)
{
    if (m_focusSound == value)
        return;
    m_focusSound = value;
    m_defaults.setBool(u"focusSound"_s, m_focusSound);
    Q_EMIT focusSoundChanged();
    Q_EMIT changed();
}

void AppSettings::setFocusTask(const QString &value)
{
    if (m_focusTask == value)
        return;
    m_focusTask = value;
    m_defaults.setString(u"focusTask"_s, m_focusTask);
    Q_EMIT focusTaskChanged();
    Q_EMIT changed();
}

void AppSettings::setDemoMode(bool value)
{
    if (m_demoMode == value)
        return;
    m_demoMode = value;
    m_defaults.setBool(u"demoMode"_s, m_demoMode);
    Q_EMIT demoModeChanged();
    Q_EMIT changed();
}

void AppSettings::setOnboarded(bool value)
{
    if (m_onboarded == value)
        return;
    m_onboarded = value;
    m_defaults.setBool(u"onboarded"_s, m_onboarded);
    Q_EMIT onboardedChanged();
    Q_EMIT changed();
}

QList<IslandPage> AppSettings::enabledPages() const
{
    QList<IslandPage> pages;
    for (IslandPage page : m_pageOrder) {
        if (!m_disabledPages.contains(page))
            pages.append(page);
    }
    if (pages.isEmpty())
        pages.append(IslandPage::Music);
    return pages;
}

void AppSettings::setPage(IslandPage page, bool enabled)
{
    QList<IslandPage> disabled = m_disabledPages;
    if (enabled) {
        disabled.removeAll(page);
    } else {
        if (enabledPages().size() < 2)
            return;
        disabled.append(page);
    }
    setDisabledPages(disabled);
}

void AppSettings::movePage(IslandPage page, int offset)
{
    const qsizetype from = m_pageOrder.indexOf(page);
    if (from < 0)
        return;
    const qsizetype last = m_pageOrder.size() - 1;
    const qsizetype to = std::clamp<qint64>(qint64(from) + offset, 0, last);
    if (to == from)
        return;
    QList<IslandPage> order = m_pageOrder;
    order.move(from, to);
    setPageOrder(order);
}

bool AppSettings::launchAtLogin() const
{
    return m_loginItem->isEnabled();
}

void AppSettings::setLaunchAtLogin(bool enabled)
{
    if (launchAtLogin() == enabled)
        return;
    QString error;
    if (!m_loginItem->setEnabled(enabled, &error))
        qCWarning(lcSettings).noquote() << u"ouverture à la connexion : "_s + error;
    // Also after a failure, so a view bound to it reads the real state again.
    Q_EMIT launchAtLoginChanged();
    Q_EMIT changed();
}

QList<IslandPage> AppSettings::completePageOrder(const QList<IslandPage> &pages)
{
    QList<IslandPage> order;
    for (IslandPage page : pages) {
        if (!order.contains(page))
            order.append(page);
    }
    for (IslandPage page : allCases<IslandPage>()) {
        if (!order.contains(page))
            order.append(page);
    }
    return order;
}

QList<IslandPage> AppSettings::pageSet(const QList<IslandPage> &pages)
{
    QList<IslandPage> set;
    for (IslandPage page : allCases<IslandPage>()) {
        if (pages.contains(page))
            set.append(page);
    }
    return set;
}

QList<IslandPage> AppSettings::pagesNamed(const QStringList &names)
{
    QList<IslandPage> pages;
    for (const QString &name : names) {
        if (const auto page = fromCaseName<IslandPage>(name))
            pages.append(*page);
    }
    return pages;
}

QStringList AppSettings::pageNames(const QList<IslandPage> &pages)
{
    QStringList names;
    names.reserve(pages.size());
    for (IslandPage page : pages)
        names.append(caseName(page));
    return names;
}
