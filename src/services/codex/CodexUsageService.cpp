#include "CodexUsageService.h"

#include "services/codex/CodexSessionLogs.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/Published.h"

#include <QDir>
#include <QFileInfo>

namespace {

UsageAlerts::Identity alertIdentity()
{
    return {QStringLiteral("Codex"), QStringLiteral(" de Codex"), QStringLiteral("codex"), 10800};
}

} // namespace

CodexUsageService::CodexUsageService(QObject *parent)
    : CodexUsageService(AppSettings::shared(), CodexUsageFetch::realEndpoint(), parent)
{
}

CodexUsageService::CodexUsageService(AppSettings &settings, QUrl endpoint, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_context{std::move(endpoint), {}, std::make_shared<CodexSessionLogs>()}
    , m_core(*this)
    , m_alerts(alertIdentity(), *this)
{
    m_fetcher = [this](SettingsEnums::CodexSource source, const QString &home,
                       std::function<void(const CodexUsageFetch::Result &)> done) {
        CodexUsageFetch::fetch(source, home, m_context, this, std::move(done));
    };
}

CodexUsageService::~CodexUsageService() = default;

QString CodexUsageService::home()
{
    const QString fromEnvironment = qEnvironmentVariable("CODEX_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + u"/.codex";
}

void CodexUsageService::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_settings, &AppSettings::codexSourceChanged, this, [this] { m_core.settingsChanged(true); });
    connect(&m_settings, &AppSettings::codexRefreshMinutesChanged, this, [this] { m_core.settingsChanged(false); });
    detect();
    m_core.start();
}

void CodexUsageService::refresh()
{
    m_core.refresh();
}

void CodexUsageService::detect()
{
    const QString folder = home();
    setDetected(QFileInfo::exists(folder + u"/auth.json") || QFileInfo::exists(folder + u"/sessions"));
}

bool CodexUsageService::demoMode() const
{
    return m_settings.demoMode();
}

bool CodexUsageService::sourceOff() const
{
    return m_settings.codexSource() == SettingsEnums::CodexSource::Off;
}

qint64 CodexUsageService::refreshMinutes() const
{
    return m_settings.codexRefreshMinutes();
}

void CodexUsageService::startFetch(UsageRefreshCore::Ticket ticket)
{
    m_fetcher(m_settings.codexSource(), home(), [this, ticket](const CodexUsageFetch::Result &result) {
        m_core.complete(ticket, [this, &result] { apply(result); });
    });
}

void CodexUsageService::apply(const CodexUsageFetch::Result &result)
{
    if (const auto *error = std::get_if<CodexError>(&result)) {
        m_core.publishFailure(error->message());
        return;
    }
    const CodexUsage &usage = std::get<CodexUsage>(result);
    setUsage(usage);
    m_core.publishSuccess();
    m_alerts.evaluate(usage.fiveHour, usage.weekly);
}

void CodexUsageService::testAlert()
{
    m_alerts.test(m_usage ? m_usage->fiveHour : std::nullopt);
}

void CodexUsageService::setFetcher(Fetcher fetcher)
{
    m_fetcher = std::move(fetcher);
}

void CodexUsageService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    CodexUsage usage;
    usage.fiveHour = ClaudeLimit{23, now.addSecs(12000)};
    usage.weekly = ClaudeLimit{48, now.addSecs(345600)};
    usage.plan = QStringLiteral("plus");
    usage.fetchedAt = now.addSecs(-120);
    setUsage(usage);
    setStatus(ClaudeStatus::ok());
    setDetected(true);
}

void CodexUsageService::setUsage(const std::optional<CodexUsage> &usage)
{
    if (!Published::update(m_usage, usage))
        return;
    emit usageChanged();
    emit changed();
}

void CodexUsageService::setStatus(const ClaudeStatus &status)
{
    if (!Published::update(m_status, status))
        return;
    emit statusChanged();
    emit changed();
}

void CodexUsageService::setDetected(bool detected)
{
    if (!Published::update(m_detected, detected))
        return;
    emit detectedChanged();
    emit changed();
}

QVariant CodexUsageService::usageValue() const
{
    return Published::toVariant(m_usage);
}

UsageAlerts::Rules CodexUsageService::alertRules() const
{
    return {m_settings.codexAlerts(), m_settings.codexWeeklyAlerts(), m_settings.codexAlertStep(), m_settings.codexAlertSound(),
            m_settings.codexSystemNotification()};
}

void CodexUsageService::postAlert(const ClaudeAlert &alert)
{
    EventBus::shared().post(IslandEvent::CodexAlert{alert});
}
