#include "AppSettings.h"

#include "Log.h"
#include "LoginItem.h"
#include "UserDefaults.h"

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
    if (!environment.slackProbe || !environment.slackProbe->slackInstalled())
        pages.append(IslandPage::Slack);
    return AppSettings::pageSet(pages);
}

// Asks the probe the application set, when asked: the settings may be made
// before the application sets it, or read again after it changed.
class SystemSlackProbe final : public SlackProbe
{
public:
    bool slackInstalled() override
    {
        const auto probe = AppSettings::Environment::systemSlackProbe;
        return probe && probe->slackInstalled();
    }
};

bool sameDouble(double a, double b)
{
    return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

} // namespace

AppSettings::Environment AppSettings::Environment::system()
{
    Environment environment;
    environment.homePath = QDir::homePath();
    environment.slackProbe = std::make_shared<SystemSlackProbe>();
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
    readAll(false);
    // An edit of the settings file while the program runs is taken in.
    connect(&m_defaults, &UserDefaults::changedOutside, this, [this] { readAll(true); });
}

// Reads every setting in declaration order; nothing is written back. With
// `announce`, each setting that now reads otherwise is announced.
void AppSettings::readAll(bool announce)
{
    m_announce = announce;
    m_anyTaken = false;
    const QList<IslandPage> enabledBefore = enabledPages();
    take(m_openMode, readEnum<OpenMode>(m_defaults, u"openMode"_s), &AppSettings::openModeChanged);
    take(m_hoverDelay, m_defaults.exactDouble(u"hoverDelay"_s).value_or(0.18), &AppSettings::hoverDelayChanged);
    take(m_collapseOnLeave, m_defaults.exactBool(u"collapseOnLeave"_s).value_or(true), &AppSettings::collapseOnLeaveChanged);
    take(m_haptics, m_defaults.exactBool(u"haptics"_s).value_or(true), &AppSettings::hapticsChanged);
    take(m_display, readEnum<DisplayChoice>(m_defaults, u"display"_s), &AppSettings::displayChanged);
    take(m_compactActivities, m_defaults.exactBool(u"compactActivities"_s).value_or(true), &AppSettings::compactActivitiesChanged);
    take(m_musicPriority, m_defaults.exactBool(u"musicPriority"_s).value_or(true), &AppSettings::musicPriorityChanged);
    take(m_showMenuBarIcon, m_defaults.exactBool(u"showMenuBarIcon"_s).value_or(true), &AppSettings::showMenuBarIconChanged);
    take(m_pageOrder, readPageOrder(m_defaults.stringListValue(u"pageOrder"_s).value_or(QStringList())), &AppSettings::pageOrderChanged);
    take(m_disabledPages, readDisabledPages(m_defaults.stringListValue(u"disabledPages"_s), m_environment), &AppSettings::disabledPagesChanged);
    take(m_selectedPage, readEnum<IslandPage>(m_defaults, u"selectedPage"_s), &AppSettings::selectedPageChanged);
    take(m_musicSource, readEnum<MusicSource>(m_defaults, u"musicSource"_s), &AppSettings::musicSourceChanged);
    take(m_seekInterval, m_defaults.exactInt(u"seekInterval"_s).value_or(15), &AppSettings::seekIntervalChanged);
    take(m_liveBars, m_defaults.exactBool(u"liveBars"_s).value_or(true), &AppSettings::liveBarsChanged);
    take(m_showPausedCompact, m_defaults.exactBool(u"showPausedCompact"_s).value_or(true), &AppSettings::showPausedCompactChanged);
    take(m_trackChangePreview, m_defaults.exactBool(u"trackChangePreview"_s).value_or(true), &AppSettings::trackChangePreviewChanged);
    take(m_weatherMode, readEnum<WeatherLocationMode>(m_defaults, u"weatherMode"_s), &AppSettings::weatherModeChanged);
    take(m_cityName, m_defaults.stringValue(u"cityName"_s).value_or(QString()), &AppSettings::cityNameChanged);
    take(m_cityLatitude, m_defaults.exactDouble(u"cityLatitude"_s).value_or(48.8566), &AppSettings::cityLatitudeChanged);
    take(m_cityLongitude, m_defaults.exactDouble(u"cityLongitude"_s).value_or(2.3522), &AppSettings::cityLongitudeChanged);
    take(m_temperatureUnit, readEnum<TemperatureUnit>(m_defaults, u"temperatureUnit"_s), &AppSettings::temperatureUnitChanged);
    take(m_weatherRefreshMinutes, m_defaults.exactInt(u"weatherRefreshMinutes"_s).value_or(15), &AppSettings::weatherRefreshMinutesChanged);
    take(m_volumeHUD, m_defaults.exactBool(u"volumeHUD"_s).value_or(true), &AppSettings::volumeHUDChanged);
    take(m_outputChangeBanner, m_defaults.exactBool(u"outputChangeBanner"_s).value_or(true), &AppSettings::outputChangeBannerChanged);
    take(m_deviceBanners, m_defaults.exactBool(u"deviceBanners"_s).value_or(true), &AppSettings::deviceBannersChanged);
    take(m_chargingBanner, m_defaults.exactBool(u"chargingBanner"_s).value_or(true), &AppSettings::chargingBannerChanged);
    take(m_lowBatteryAlerts, m_defaults.exactBool(u"lowBatteryAlerts"_s).value_or(true), &AppSettings::lowBatteryAlertsChanged);
    take(m_showDrives, m_defaults.exactBool(u"showDrives"_s).value_or(true), &AppSettings::showDrivesChanged);
    take(m_showDisplays, m_defaults.exactBool(u"showDisplays"_s).value_or(true), &AppSettings::showDisplaysChanged);
    take(m_claudeSource, readEnum<ClaudeSource>(m_defaults, u"claudeSource"_s), &AppSettings::claudeSourceChanged);
    take(m_claudeRefreshMinutes, m_defaults.exactInt(u"claudeRefreshMinutes"_s).value_or(2), &AppSettings::claudeRefreshMinutesChanged);
    take(m_claudeAlerts, m_defaults.exactBool(u"claudeAlerts"_s).value_or(true), &AppSettings::claudeAlertsChanged);
    take(m_claudeAlertStep, m_defaults.exactInt(u"claudeAlertStep"_s).value_or(10), &AppSettings::claudeAlertStepChanged);
    take(m_claudeSystemNotification, m_defaults.exactBool(u"claudeSystemNotification"_s).value_or(false), &AppSettings::claudeSystemNotificationChanged);
    take(m_claudeAlertSound, m_defaults.exactBool(u"claudeAlertSound"_s).value_or(true), &AppSettings::claudeAlertSoundChanged);
    take(m_claudeWeeklyAlerts, m_defaults.exactBool(u"claudeWeeklyAlerts"_s).value_or(false), &AppSettings::claudeWeeklyAlertsChanged);
    take(m_claudeAutoRefresh, m_defaults.exactBool(u"claudeAutoRefresh"_s).value_or(false), &AppSettings::claudeAutoRefreshChanged);
    take(m_codexSource, readEnum<CodexSource>(m_defaults, u"codexSource"_s), &AppSettings::codexSourceChanged);
    take(m_codexRefreshMinutes, m_defaults.exactInt(u"codexRefreshMinutes"_s).value_or(5), &AppSettings::codexRefreshMinutesChanged);
    take(m_codexAlerts, m_defaults.exactBool(u"codexAlerts"_s).value_or(true), &AppSettings::codexAlertsChanged);
    take(m_codexAlertStep, m_defaults.exactInt(u"codexAlertStep"_s).value_or(10), &AppSettings::codexAlertStepChanged);
    take(m_codexWeeklyAlerts, m_defaults.exactBool(u"codexWeeklyAlerts"_s).value_or(false), &AppSettings::codexWeeklyAlertsChanged);
    take(m_codexAlertSound, m_defaults.exactBool(u"codexAlertSound"_s).value_or(true), &AppSettings::codexAlertSoundChanged);
    take(m_codexSystemNotification, m_defaults.exactBool(u"codexSystemNotification"_s).value_or(false), &AppSettings::codexSystemNotificationChanged);
    take(m_slackEnabled, m_defaults.exactBool(u"slackEnabled"_s).value_or(true), &AppSettings::slackEnabledChanged);
    take(m_slackBanners, m_defaults.exactBool(u"slackBanners"_s).value_or(true), &AppSettings::slackBannersChanged);
    take(m_slackContent, m_defaults.exactBool(u"slackContent"_s).value_or(true), &AppSettings::slackContentChanged);
    take(m_slackHidePreview, m_defaults.exactBool(u"slackHidePreview"_s).value_or(false), &AppSettings::slackHidePreviewChanged);
    take(m_dropZones, m_defaults.exactBool(u"dropZones"_s).value_or(true), &AppSettings::dropZonesChanged);
    take(m_hiddenCalendars, m_defaults.stringListValue(u"hiddenCalendars"_s).value_or(QStringList()), &AppSettings::hiddenCalendarsChanged);
    take(m_showAllDayEvents, m_defaults.exactBool(u"showAllDayEvents"_s).value_or(true), &AppSettings::showAllDayEventsChanged);
    take(m_eventReminders, m_defaults.exactBool(u"eventReminders"_s).value_or(true), &AppSettings::eventRemindersChanged);
    take(m_reminderMinutes, m_defaults.exactInt(u"reminderMinutes"_s).value_or(5), &AppSettings::reminderMinutesChanged);
    take(m_focusMinutes, m_defaults.exactInt(u"focusMinutes"_s).value_or(25), &AppSettings::focusMinutesChanged);
    take(m_breakMinutes, m_defaults.exactInt(u"breakMinutes"_s).value_or(5), &AppSettings::breakMinutesChanged);
    take(m_focusSessions, m_defaults.exactInt(u"focusSessions"_s).value_or(3), &AppSettings::focusSessionsChanged);
    take(m_focusAutoContinue, m_defaults.exactBool(u"focusAutoContinue"_s).value_or(true), &AppSettings::focusAutoContinueChanged);
    take(m_focusSound, m_defaults.exactBool(u"focusSound"_s).value_or(false), &AppSettings::focusSoundChanged);
    take(m_focusTask, m_defaults.stringValue(u"focusTask"_s).value_or(QString()), &AppSettings::focusTaskChanged);
    take(m_demoMode, m_defaults.exactBool(u"demoMode"_s).value_or(false), &AppSettings::demoModeChanged);
    take(m_onboarded, m_defaults.exactBool(u"onboarded"_s).value_or(false), &AppSettings::onboardedChanged);

    m_announce = false;
    if (announce && enabledPages() != enabledBefore)
        Q_EMIT enabledPagesChanged();
    if (announce && m_anyTaken)
        Q_EMIT changed();
}

AppSettings::~AppSettings() = default;

AppSettings &AppSettings::shared()
{
    static AppSettings *instance = new AppSettings(UserDefaults::shared());
    return *instance;
}

void AppSettings::persist(const QString &key, bool value)
{
    m_defaults.setBool(key, value);
}

void AppSettings::persist(const QString &key, qint64 value)
{
    m_defaults.setInt(key, value);
}

void AppSettings::persist(const QString &key, double value)
{
    m_defaults.setDouble(key, value);
}

void AppSettings::persist(const QString &key, const QString &value)
{
    m_defaults.setString(key, value);
}

void AppSettings::persist(const QString &key, const QStringList &value)
{
    m_defaults.setStringList(key, value);
}

void AppSettings::setOpenMode(OpenMode value)
{
    assign(m_openMode, value, u"openMode"_s, &AppSettings::openModeChanged);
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
    assign(m_collapseOnLeave, value, u"collapseOnLeave"_s, &AppSettings::collapseOnLeaveChanged);
}

void AppSettings::setHaptics(bool value)
{
    assign(m_haptics, value, u"haptics"_s, &AppSettings::hapticsChanged);
}

void AppSettings::setDisplay(DisplayChoice value)
{
    assign(m_display, value, u"display"_s, &AppSettings::displayChanged);
}

void AppSettings::setCompactActivities(bool value)
{
    assign(m_compactActivities, value, u"compactActivities"_s, &AppSettings::compactActivitiesChanged);
}

void AppSettings::setMusicPriority(bool value)
{
    assign(m_musicPriority, value, u"musicPriority"_s, &AppSettings::musicPriorityChanged);
}

void AppSettings::setShowMenuBarIcon(bool value)
{
    assign(m_showMenuBarIcon, value, u"showMenuBarIcon"_s, &AppSettings::showMenuBarIconChanged);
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
    assign(m_selectedPage, value, u"selectedPage"_s, &AppSettings::selectedPageChanged);
}

void AppSettings::setMusicSource(MusicSource value)
{
    assign(m_musicSource, value, u"musicSource"_s, &AppSettings::musicSourceChanged);
}

void AppSettings::setSeekInterval(qint64 value)
{
    assign(m_seekInterval, value, u"seekInterval"_s, &AppSettings::seekIntervalChanged);
}

void AppSettings::setLiveBars(bool value)
{
    assign(m_liveBars, value, u"liveBars"_s, &AppSettings::liveBarsChanged);
}

void AppSettings::setShowPausedCompact(bool value)
{
    assign(m_showPausedCompact, value, u"showPausedCompact"_s, &AppSettings::showPausedCompactChanged);
}

void AppSettings::setTrackChangePreview(bool value)
{
    assign(m_trackChangePreview, value, u"trackChangePreview"_s, &AppSettings::trackChangePreviewChanged);
}

void AppSettings::setWeatherMode(WeatherLocationMode value)
{
    assign(m_weatherMode, value, u"weatherMode"_s, &AppSettings::weatherModeChanged);
}

void AppSettings::setCityName(const QString &value)
{
    assign(m_cityName, value, u"cityName"_s, &AppSettings::cityNameChanged);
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
    assign(m_temperatureUnit, value, u"temperatureUnit"_s, &AppSettings::temperatureUnitChanged);
}

void AppSettings::setWeatherRefreshMinutes(qint64 value)
{
    assign(m_weatherRefreshMinutes, value, u"weatherRefreshMinutes"_s, &AppSettings::weatherRefreshMinutesChanged);
}

void AppSettings::setVolumeHUD(bool value)
{
    assign(m_volumeHUD, value, u"volumeHUD"_s, &AppSettings::volumeHUDChanged);
}

void AppSettings::setOutputChangeBanner(bool value)
{
    assign(m_outputChangeBanner, value, u"outputChangeBanner"_s, &AppSettings::outputChangeBannerChanged);
}

void AppSettings::setDeviceBanners(bool value)
{
    assign(m_deviceBanners, value, u"deviceBanners"_s, &AppSettings::deviceBannersChanged);
}

void AppSettings::setChargingBanner(bool value)
{
    assign(m_chargingBanner, value, u"chargingBanner"_s, &AppSettings::chargingBannerChanged);
}

void AppSettings::setLowBatteryAlerts(bool value)
{
    assign(m_lowBatteryAlerts, value, u"lowBatteryAlerts"_s, &AppSettings::lowBatteryAlertsChanged);
}

void AppSettings::setShowDrives(bool value)
{
    assign(m_showDrives, value, u"showDrives"_s, &AppSettings::showDrivesChanged);
}

void AppSettings::setShowDisplays(bool value)
{
    assign(m_showDisplays, value, u"showDisplays"_s, &AppSettings::showDisplaysChanged);
}

void AppSettings::setClaudeSource(ClaudeSource value)
{
    assign(m_claudeSource, value, u"claudeSource"_s, &AppSettings::claudeSourceChanged);
}

void AppSettings::setClaudeRefreshMinutes(qint64 value)
{
    assign(m_claudeRefreshMinutes, value, u"claudeRefreshMinutes"_s, &AppSettings::claudeRefreshMinutesChanged);
}

void AppSettings::setClaudeAlerts(bool value)
{
    assign(m_claudeAlerts, value, u"claudeAlerts"_s, &AppSettings::claudeAlertsChanged);
}

void AppSettings::setClaudeAlertStep(qint64 value)
{
    assign(m_claudeAlertStep, value, u"claudeAlertStep"_s, &AppSettings::claudeAlertStepChanged);
}

void AppSettings::setClaudeSystemNotification(bool value)
{
    assign(m_claudeSystemNotification, value, u"claudeSystemNotification"_s, &AppSettings::claudeSystemNotificationChanged);
}

void AppSettings::setClaudeAlertSound(bool value)
{
    assign(m_claudeAlertSound, value, u"claudeAlertSound"_s, &AppSettings::claudeAlertSoundChanged);
}

void AppSettings::setClaudeWeeklyAlerts(bool value)
{
    assign(m_claudeWeeklyAlerts, value, u"claudeWeeklyAlerts"_s, &AppSettings::claudeWeeklyAlertsChanged);
}

void AppSettings::setClaudeAutoRefresh(bool value)
{
    assign(m_claudeAutoRefresh, value, u"claudeAutoRefresh"_s, &AppSettings::claudeAutoRefreshChanged);
}

void AppSettings::setCodexSource(CodexSource value)
{
    assign(m_codexSource, value, u"codexSource"_s, &AppSettings::codexSourceChanged);
}

void AppSettings::setCodexRefreshMinutes(qint64 value)
{
    assign(m_codexRefreshMinutes, value, u"codexRefreshMinutes"_s, &AppSettings::codexRefreshMinutesChanged);
}

void AppSettings::setCodexAlerts(bool value)
{
    assign(m_codexAlerts, value, u"codexAlerts"_s, &AppSettings::codexAlertsChanged);
}

void AppSettings::setCodexAlertStep(qint64 value)
{
    assign(m_codexAlertStep, value, u"codexAlertStep"_s, &AppSettings::codexAlertStepChanged);
}

void AppSettings::setCodexWeeklyAlerts(bool value)
{
    assign(m_codexWeeklyAlerts, value, u"codexWeeklyAlerts"_s, &AppSettings::codexWeeklyAlertsChanged);
}

void AppSettings::setCodexAlertSound(bool value)
{
    assign(m_codexAlertSound, value, u"codexAlertSound"_s, &AppSettings::codexAlertSoundChanged);
}

void AppSettings::setCodexSystemNotification(bool value)
{
    assign(m_codexSystemNotification, value, u"codexSystemNotification"_s, &AppSettings::codexSystemNotificationChanged);
}

void AppSettings::setSlackEnabled(bool value)
{
    assign(m_slackEnabled, value, u"slackEnabled"_s, &AppSettings::slackEnabledChanged);
}

void AppSettings::setSlackBanners(bool value)
{
    assign(m_slackBanners, value, u"slackBanners"_s, &AppSettings::slackBannersChanged);
}

void AppSettings::setSlackContent(bool value)
{
    assign(m_slackContent, value, u"slackContent"_s, &AppSettings::slackContentChanged);
}

void AppSettings::setSlackHidePreview(bool value)
{
    assign(m_slackHidePreview, value, u"slackHidePreview"_s, &AppSettings::slackHidePreviewChanged);
}

void AppSettings::setDropZones(bool value)
{
    assign(m_dropZones, value, u"dropZones"_s, &AppSettings::dropZonesChanged);
}

void AppSettings::setHiddenCalendars(const QStringList &value)
{
    assign(m_hiddenCalendars, value, u"hiddenCalendars"_s, &AppSettings::hiddenCalendarsChanged);
}

void AppSettings::setShowAllDayEvents(bool value)
{
    assign(m_showAllDayEvents, value, u"showAllDayEvents"_s, &AppSettings::showAllDayEventsChanged);
}

void AppSettings::setEventReminders(bool value)
{
    assign(m_eventReminders, value, u"eventReminders"_s, &AppSettings::eventRemindersChanged);
}

void AppSettings::setReminderMinutes(qint64 value)
{
    assign(m_reminderMinutes, value, u"reminderMinutes"_s, &AppSettings::reminderMinutesChanged);
}

void AppSettings::setFocusMinutes(qint64 value)
{
    assign(m_focusMinutes, value, u"focusMinutes"_s, &AppSettings::focusMinutesChanged);
}

void AppSettings::setBreakMinutes(qint64 value)
{
    assign(m_breakMinutes, value, u"breakMinutes"_s, &AppSettings::breakMinutesChanged);
}

void AppSettings::setFocusSessions(qint64 value)
{
    assign(m_focusSessions, value, u"focusSessions"_s, &AppSettings::focusSessionsChanged);
}

void AppSettings::setFocusAutoContinue(bool value)
{
    assign(m_focusAutoContinue, value, u"focusAutoContinue"_s, &AppSettings::focusAutoContinueChanged);
}

void AppSettings::setFocusSound(bool value)
{
    assign(m_focusSound, value, u"focusSound"_s, &AppSettings::focusSoundChanged);
}

void AppSettings::setFocusTask(const QString &value)
{
    assign(m_focusTask, value, u"focusTask"_s, &AppSettings::focusTaskChanged);
}

void AppSettings::setDemoMode(bool value)
{
    assign(m_demoMode, value, u"demoMode"_s, &AppSettings::demoModeChanged);
}

void AppSettings::setOnboarded(bool value)
{
    assign(m_onboarded, value, u"onboarded"_s, &AppSettings::onboardedChanged);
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
