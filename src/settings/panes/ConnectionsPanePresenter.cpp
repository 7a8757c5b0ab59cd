#include "ConnectionsPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/Services.h"
#include "settings/SettingsRouter.h"
#include "settings/panes/ConnectionRules.h"
#include "settings/panes/DesktopConnectionOpeners.h"
#include "shared/AppSettings.h"
#include "shared/Log.h"


using namespace Qt::StringLiterals;

namespace {

QVariantList toValues(const QList<ConnectionRow> &rows)
{
    QVariantList values;
    values.reserve(rows.size());
    for (const ConnectionRow &row : rows)
        values.append(row.toMap());
    return values;
}

} // namespace

ConnectionsPanePresenter::ConnectionsPanePresenter(QObject *parent)
    : QObject(parent)
    , m_openers(std::make_unique<DesktopConnectionOpeners>())
{
}

ConnectionsPanePresenter::~ConnectionsPanePresenter() = default;

void ConnectionsPanePresenter::setOpeners(std::unique_ptr<ConnectionOpeners> openers)
{
    m_openers = openers ? std::move(openers) : std::make_unique<DesktopConnectionOpeners>();
}

void ConnectionsPanePresenter::setServices(Services *services)
{
    if (m_services == services)
        return;
    if (m_services) {
        m_services->settings()->disconnect(this);
        for (QObject *service : std::initializer_list<QObject *>{
                 m_services->claude(), m_services->codex(), m_services->calendar(), m_services->slack(),
                 m_services->nowPlaying(), m_services->weather(), m_services->permissions()})
            service->disconnect(this);
    }
    m_services = services;
    if (services) {
        AppSettings *settings = services->settings();
        for (auto signal : {&AppSettings::claudeSourceChanged, &AppSettings::claudeAlertStepChanged,
                            &AppSettings::codexSourceChanged, &AppSettings::codexAlertStepChanged,
                            &AppSettings::slackEnabledChanged})
            connect(settings, signal, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->claude(), &ClaudeUsageService::changed, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->codex(), &CodexUsageService::changed, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->calendar(), &CalendarService::accessChanged, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->calendar(), &CalendarService::hasGoogleAccountChanged, this,
                &ConnectionsPanePresenter::rowsChanged);
        connect(services->slack(), &SlackService::isInstalledChanged, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->slack(), &SlackService::isRunningChanged, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->slack(), &SlackService::badgeChanged, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->slack(), &SlackService::contentAccessChanged, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->nowPlaying(), &NowPlayingService::backendChanged, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->weather(), &WeatherService::changed, this, &ConnectionsPanePresenter::rowsChanged);
        connect(services->permissions(), &PermissionsCenter::changed, this, &ConnectionsPanePresenter::rowsChanged);
    }
    emit servicesChanged();
    emit rowsChanged();
}

void ConnectionsPanePresenter::setRouter(SettingsRouter *router)
{
    if (m_router == router)
        return;
    m_router = router;
    emit routerChanged();
}

QVariantMap ConnectionsPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s, u"Connectez vos outils à l'île. Tout reste sur votre ordinateur : seuls la météo (Open-Meteo) "
                      u"et vos limites Claude ou Codex (Anthropic, OpenAI) passent par Internet."_s},
        {u"services"_s, u"Services"_s},
        {u"permissions"_s, u"Autorisations du système"_s},
        {u"permissionsFooter"_s,
         u"Sur ce bureau, ces accès dépendent des services du système (BlueZ, serveur de notifications, "
         u"localisation) et non d'une autorisation par application : ils se règlent dans ces services."_s},
    });
}

QList<ConnectionRow> ConnectionsPanePresenter::serviceRows() const
{
    if (!m_services)
        return {};
    const AppSettings &settings = *m_services->settings();
    const SlackService &slack = *m_services->slack();
    const WeatherService &weather = *m_services->weather();
    return {
        ConnectionRules::claude(settings.claudeSource(), settings.claudeAlertStep(),
                                m_services->claude()->claudeCodeDetected(), m_services->claude()->status().kind),
        ConnectionRules::codex(settings.codexSource(), settings.codexAlertStep(), m_services->codex()->detected(),
                               m_services->codex()->status().kind),
        ConnectionRules::calendar(m_services->calendar()->access(), m_services->calendar()->hasGoogleAccount()),
        ConnectionRules::slack(slack.isInstalled(), slack.badge(), slack.isRunning(), settings.slackEnabled(),
                               slack.contentAccess()),
        ConnectionRules::music(m_services->nowPlaying()->backend()),
        ConnectionRules::weather(weather.snapshot(), weather.status()),
    };
}

QList<ConnectionRow> ConnectionsPanePresenter::permissionRows() const
{
    if (!m_services)
        return {};
    const PermissionsCenter &permissions = *m_services->permissions();
    QList<ConnectionRow> rows{
        ConnectionRules::location(m_services->weather()->locationStatus()),
        ConnectionRules::bluetooth(permissions.bluetooth()),
        ConnectionRules::fullDisk(m_services->slack()->contentAccess()),
        ConnectionRules::notifications(permissions.notifications()),
        ConnectionRules::musicAutomation(permissions.musicAutomation()),
        ConnectionRules::spotifyAutomation(permissions.spotifyAutomation()),
    };
    // A desktop without a page for the setting (Xfce has none for
    // Bluetooth or location privacy) gets no button that would do nothing.
    for (ConnectionRow &row : rows) {
        if (row.action.kind == ConnectionAction::Kind::OpenPrivacyPane && m_openers
            && !m_openers->canOpenPrivacyPane(row.action.argument))
            row.actionTitle.clear();
    }
    return rows;
}

QVariantList ConnectionsPanePresenter::serviceRowValues() const
{
    return toValues(serviceRows());
}

QVariantList ConnectionsPanePresenter::permissionRowValues() const
{
    return toValues(permissionRows());
}

void ConnectionsPanePresenter::appeared()
{
    if (m_services)
        m_services->permissions()->refresh();
}

void ConnectionsPanePresenter::activate(const QString &name)
{
    for (const QList<ConnectionRow> &rows : {serviceRows(), permissionRows()}) {
        for (const ConnectionRow &row : rows) {
            if (row.name == name) {
                perform(row.action);
                return;
            }
        }
    }
    qCInfo(lcSettings) << "no connection row" << name;
}

void ConnectionsPanePresenter::perform(const ConnectionAction &action)
{
    using Kind = ConnectionAction::Kind;
    if (action.kind == Kind::SelectPane) {
        if (m_router)
            m_router->setPaneName(action.argument);
        return;
    }
    if (action.kind == Kind::OpenPrivacyPane) {
        m_openers->openPrivacyPane(action.argument);
        return;
    }
    if (action.kind == Kind::OpenNotificationSettings) {
        m_openers->openNotificationSettings();
        return;
    }
    if (action.kind == Kind::BeginFullDiskAccess) {
        m_openers->beginFullDiskAccess(m_services ? m_services->permissions() : nullptr);
        return;
    }
    if (!m_services)
        return;
    switch (action.kind) {
    case Kind::RequestLocation:
        m_services->weather()->requestLocationPermission();
        break;
    case Kind::RequestNotifications:
        m_services->permissions()->requestNotifications();
        break;
    case Kind::RequestAutomation:
        m_services->permissions()->requestAutomation(action.argument == u"spotify" ? PermissionsCenter::Player::Spotify
                                                                                   : PermissionsCenter::Player::Music);
        break;
    case Kind::RequestCalendarAccess:
        m_services->calendar()->requestAccess();
        break;
    case Kind::OpenInternetAccounts:
        m_services->calendar()->openInternetAccounts();
        break;
    case Kind::SelectPane:
    case Kind::OpenPrivacyPane:
    case Kind::OpenNotificationSettings:
    case Kind::BeginFullDiskAccess:
        break;
    }
}
