#include "ClaudeUsageService.h"

#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/KeyringLock.h"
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
    bool locked = false;
};

ClaudeUsageService::Platform completed(ClaudeUsageService::Platform platform)
{
    if (!platform.store)
        platform.store = ClaudeCredentialStore::real();
    if (!platform.keyring)
        platform.keyring = std::make_shared<SecretServiceLock>();
    if (!platform.keychain)
        platform.keychain = Keychain::real();
    return platform;
}

UsageAlerts::Identity alertIdentity()
{
    return {QStringLiteral("Claude"), {}, QStringLiteral("claude"), 8040};
}

} // namespace

ClaudeUsageService::ClaudeUsageService(QObject *parent)
    : ClaudeUsageService(AppSettings::shared(), parent)
{
}

ClaudeUsageService::ClaudeUsageService(AppSettings &settings, QObject *parent)
    : ClaudeUsageService(settings, Platform{}, parent)
{
}

ClaudeUsageService::ClaudeUsageService(AppSettings &settings, Platform platform, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_platform(completed(std::move(platform)))
    , m_core(*this)
    , m_alerts(alertIdentity(), *this)
{
    m_fetcher = [this](const ClaudeUsageFetch::Inputs &inputs,
                       std::function<void(const ClaudeUsageFetch::Result &)> done) {
        ClaudeUsageFetch::fetch(inputs, {m_platform.endpoints, m_platform.store}, this, std::move(done));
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
    // Unlocked by the user, anywhere on the desktop: read again at once.
    m_platform.keyring->watch(this, [this] {
        if (!m_keyringLocked)
            return;
        detectClaudeCode();
        refresh();
    });
    detectClaudeCode();
    m_core.start();
}

void ClaudeUsageService::refresh()
{
    m_core.refresh();
}

void ClaudeUsageService::refreshAskedByUser()
{
    if (m_keyringLocked && !m_settings.demoMode())
        m_platform.keyring->requestUnlock();
    refresh();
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
    // A locked keyring is not read: reading it would raise the unlock prompt.
    PoolTask::run<Secrets>(
        UsageWorkers::keychain(), this,
        [web, keyring = m_platform.keyring, keychain = m_platform.keychain] {
            Secrets secrets;
            if (keyring->locked())
                secrets.locked = true;
            else if (web)
                secrets.sessionKey = keychain->get(sessionKeyAccount);
            else
                secrets.ownCopy = keychain->get(ownCopyAccount);
            return secrets;
        },
        [this, ticket, inputs](Secrets secrets) {
            ClaudeUsageFetch::Inputs withSecrets = inputs;
            withSecrets.sessionKey = std::move(secrets.sessionKey);
            withSecrets.ownCopy = std::move(secrets.ownCopy);
            withSecrets.keychainLocked = secrets.locked;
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
        UsageWorkers::keychain(), this,
        [value, keychain = m_platform.keychain] { return keychain->set(value, ownCopyAccount); }, [](bool) {});
}

void ClaudeUsageService::apply(const ClaudeUsageFetch::Result &result)
{
    const auto *error = std::get_if<ClaudeError>(&result.outcome);
    m_keyringLocked = error && error->kind == ClaudeError::Kind::KeyringLocked;
    if (error) {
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
    using Presence = ClaudeCredentialStore::Presence;
    PoolTask::run<Presence>(
        UsageWorkers::fetches(), this, [store = m_platform.store] { return store->exists(); },
        [this](Presence presence) {
            m_detecting = false;
            // A keyring too slow to answer leaves what was known.
            if (presence != Presence::Unknown)
                setClaudeCodeDetected(presence == Presence::Found);
        });
}

bool ClaudeUsageService::hasSessionKey() const
{
    const std::optional<QString> key = m_platform.keychain->get(sessionKeyAccount);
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

UsageAlerts::Rules ClaudeUsageService::alertRules() const
{
    return {m_settings.claudeAlerts(), m_settings.claudeWeeklyAlerts(), m_settings.claudeAlertStep(), m_settings.claudeAlertSound(),
            m_settings.claudeSystemNotification()};
}

void ClaudeUsageService::postAlert(const ClaudeAlert &alert)
{
    EventBus::shared().post(IslandEvent::ClaudeAlert{alert});
}
