#include "ClaudeUsageService.h"

#include "services/claude/ClaudeCredentialStore.h"
#include "services/usage/UsageWorkers.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/Keychain.h"
#include "shared/Log.h"
#include "shared/PoolTask.h"
#include "shared/Published.h"
#include "shared/UserDefaults.h"

namespace {

const QString sessionKeyAccount = QStringLiteral("claude.sessionKey");
const QString ownCopyAccount = QStringLiteral("claude.code.credentials");
const QString orgIDKey = QStringLiteral("claude.orgID");

struct Secrets {
    std::optional<QString> sessionKey;
    std::optional<QString> ownCopy;
};

UsageAlerts::Config alertConfig(AppSettings &settings)
{
    UsageAlerts::Config config;
    config.name = QStringLiteral("Claude");
    config.keyPrefix = QStringLiteral("claude");
    config.sampleResetSeconds = 8040;
    config.alerts = [&settings] { return settings.claudeAlerts(); };
    config.weeklyAlerts = [&settings] { return settings.claudeWeeklyAlerts(); };
    config.step = [&settings] { return settings.claudeAlertStep(); };
    config.sound = [&settings] { return settings.claudeAlertSound(); };
    config.systemNotification = [&settings] { return settings.claudeSystemNotification(); };
    config.post = [](const ClaudeAlert &alert) { EventBus::shared().post(IslandEvent::ClaudeAlert{alert}); };
    return config;
}

} // namespace

ClaudeUsageService::ClaudeUsageService(QObject *parent)
    : ClaudeUsageService(AppSettings::shared(), parent)
{
}

ClaudeUsageService::ClaudeUsageService(AppSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_core(*this)
    , m_alerts(alertConfig(settings))
{
    m_fetcher = [this](const ClaudeUsageFetch::Inputs &inputs,
                       std::function<void(const ClaudeUsageFetch::Result &)> done) {
        ClaudeUsageFetch::fetch(inputs, this, std::move(done));
    };
}

ClaudeUsageService::~ClaudeUsageService() = default;

void ClaudeUsageService::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_settings, &AppSettings::claudeSourceChanged, this, [this] { m_core.settingsChanged(true); });
    connect(&m_settings, &AppSettings::claudeRefreshMinutesChanged, this, [this] { m_core.settingsChanged(false); });
    connect(&m_settings, &AppSettings::claudeAutoRefreshChanged, this, [this] { m_core.settingsChanged(false); });
    detectClaudeCode();
    m_core.start();
}

void ClaudeUsageService::refresh()
{
    m_core.refresh();
}

bool ClaudeUsageService::demoMode() const
{
    return m_settings.demoMode();
}

bool ClaudeUsageService::sourceOff() const
{
    return m_settings.claudeSource() == SettingsEnums::ClaudeSource::Off;
}

qint64 ClaudeUsageService::refreshMinutes() const
{
    return m_settings.claudeRefreshMinutes();
}

ClaudeUsageFetch::Inputs ClaudeUsageService::fetchInputs() const
{
    ClaudeUsageFetch::Inputs inputs;
    inputs.source = m_settings.claudeSource();
    inputs.cachedOrgID = UserDefaults::shared().stringValue(orgIDKey);
    inputs.autoRefresh = m_settings.claudeAutoRefresh();
    return inputs;
}

void ClaudeUsageService::startFetch(UsageRefreshCore::Ticket ticket)
{
    const ClaudeUsageFetch::Inputs inputs = fetchInputs();
    const bool web = inputs.source == SettingsEnums::ClaudeSource::WebSession;
    // The keychain's job runs on its own thread; its answer comes back here,
    // then the fetch starts with it.
    PoolTask::run<Secrets>(
        UsageWorkers::keychain(), this,
        [web] {
            Secrets secrets;
            if (web)
                secrets.sessionKey = Keychain::get(sessionKeyAccount);
            else
                secrets.ownCopy = Keychain::get(ownCopyAccount);
            return secrets;
        },
        [this, ticket, inputs](Secrets secrets) {
            ClaudeUsageFetch::Inputs withSecrets = inputs;
            withSecrets.sessionKey = std::move(secrets.sessionKey);
            withSecrets.ownCopy = std::move(secrets.ownCopy);
            m_fetcher(withSecrets, [this, ticket](const ClaudeUsageFetch::Result &result) {
                finishFetch(ticket, result);
            });
        });
}

void ClaudeUsageService::finishFetch(UsageRefreshCore::Ticket ticket, const ClaudeUsageFetch::Result &result)
{
    // A renewed login is kept even when the fetch is stale: Claude Code's
    // refresh token may have changed with it.
    applyOwnCopy(result);
    m_core.complete(ticket, [this, &result] { apply(result); });
}

void ClaudeUsageService::applyOwnCopy(const ClaudeUsageFetch::Result &result)
{
    using OwnCopy = ClaudeUsageFetch::Result::OwnCopy;
    if (result.ownCopy == OwnCopy::Keep)
        return;
    std::optional<QString> value;
    if (result.ownCopy == OwnCopy::Store) {
        value = result.ownCopyText;
        qCInfo(lcServices).noquote()
            << QStringLiteral("jeton renouvelé, gardé dans le trousseau de Veyra (réécriture pour Claude Code impossible).");
    }
    PoolTask::run<bool>(
        UsageWorkers::keychain(), this, [value] { return Keychain::set(value, ownCopyAccount); }, [](bool) {});
}

void ClaudeUsageService::apply(const ClaudeUsageFetch::Result &result)
{
    if (const auto *error = std::get_if<ClaudeError>(&result.outcome)) {
        m_core.publishFailure(error->message());
        return;
    }
    if (result.orgIDToCache)
        UserDefaults::shared().setString(orgIDKey, *result.orgIDToCache);
    const auto &success = std::get<ClaudeUsageFetch::Success>(result.outcome);
    setUsage(success.usage);
    if (success.plan)
        setPlan(success.plan);
    m_core.publishSuccess();
    m_alerts.evaluate(success.usage.fiveHour, success.usage.sevenDay);
}

void ClaudeUsageService::detectClaudeCode()
{
    if (m_settings.demoMode() || m_detecting)
        return;
    m_detecting = true;
    PoolTask::run<bool>(
        UsageWorkers::fetches(), this, [] { return ClaudeCredentialStore::exists(); },
        [this](bool found) {
            m_detecting = false;
            setClaudeCodeDetected(found);
        });
}

bool ClaudeUsageService::hasSessionKey() const
{
    const std::optional<QString> key = Keychain::get(sessionKeyAccount);
    return key && !key->isEmpty();
}

void ClaudeUsageService::setFetcher(Fetcher fetcher)
{
    m_fetcher = std::move(fetcher);
}

void ClaudeUsageService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    ClaudeUsage usage;
    usage.fiveHour = ClaudeLimit{42, now.addSecs(8040)};
    usage.sevenDay = ClaudeLimit{31, now.addSecs(277200)};
    usage.sevenDayOpus = ClaudeLimit{12, now.addSecs(277200)};
    usage.fetchedAt = now.addSecs(-60);
    setUsage(usage);
    setPlan(QStringLiteral("max"));
    setStatus(ClaudeStatus::ok());
    setClaudeCodeDetected(true);
}

void ClaudeUsageService::setUsage(const std::optional<ClaudeUsage> &usage)
{
    if (!Published::update(m_usage, usage))
        return;
    emit usageChanged();
    emit changed();
}

void ClaudeUsageService::setStatus(const ClaudeStatus &status)
{
    if (!Published::update(m_status, status))
        return;
    emit statusChanged();
    emit changed();
}

void ClaudeUsageService::setPlan(const std::optional<QString> &plan)
{
    if (!Published::update(m_plan, plan))
        return;
    emit planChanged();
    emit changed();
}

void ClaudeUsageService::setClaudeCodeDetected(bool detected)
{
    if (!Published::update(m_claudeCodeDetected, detected))
        return;
    emit claudeCodeDetectedChanged();
    emit changed();
}

QVariant ClaudeUsageService::usageValue() const
{
    return Published::toVariant(m_usage);
}

void ClaudeUsageService::testAlert()
{
    m_alerts.test(m_usage ? m_usage->fiveHour : std::nullopt);
}
