#include "ClaudeUsageFetch.h"

#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/usage/UsageHttp.h"
#include "services/usage/UsageParsers.h"
#include "services/usage/UsageWorkers.h"
#include "shared/Clock.h"
#include "shared/Network.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/PoolTask.h"
#include "shared/Uuid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace ClaudeUsageFetch {

namespace {

QUrl withPath(const QUrl &base, const QString &path)
{
    QUrl url = base;
    url.setPath(path);
    return url;
}

using Usage = std::variant<ClaudeUsage, ClaudeError>;

// What one fetch carries from step to step, all on the main thread.
struct Chain {
    Inputs inputs;
    Context context;
    QPointer<QObject> owner;
    Done done;
    Result result{ClaudeError::noCredentials(), std::nullopt, Result::OwnCopy::Keep, {}};

    // Hands the result over, never from within fetch() itself.
    void finish()
    {
        MainQueue::shared().post([owner = owner, done = done, result = result] {
            if (owner)
                done(result);
        });
    }
    void finish(const ClaudeError &error)
    {
        result.outcome = error;
        finish();
    }
};
using ChainPtr = std::shared_ptr<Chain>;

ClaudeError answerError(const UsageHttp::Answer &answer)
{
    if (answer.transferError)
        return ClaudeError::network(*answer.transferError);
    if (answer.status == 401 || answer.status == 403)
        return ClaudeError::unauthorized();
    return ClaudeError::http(answer.status);
}

void perform(const ChainPtr &chain, const QNetworkRequest &request, std::function<void(const Usage &)> then)
{
    const QNetworkRequest timed = Network::timed(request, chain->context.endpoints.timeouts);
    UsageHttp::exchange(timed, chain->owner, [then = std::move(then)](const UsageHttp::Answer &answer) {
        if (!answer.transferError && answer.status == 200)
            then(ClaudeParsers::parseUsage(answer.body, Clock::shared().now()));
        else
            then(answerError(answer));
    });
}

void finishWithUsage(const ChainPtr &chain, const Usage &usage, const std::optional<QString> &plan)
{
    if (const auto *error = std::get_if<ClaudeError>(&usage))
        chain->result.outcome = *error;
    else
        chain->result.outcome = Success{std::get<ClaudeUsage>(usage), plan};
    chain->finish();
}

// The renewal of an expired login: the token endpoints in order (the next
// one after a transfer failure or an unusable answer), then the write-back
// on a worker thread. `then` receives the renewed login or why there is none;
// the chain's result says what to do with the own copy.
using Renewed = std::function<void(const std::variant<ClaudeCredentials, ClaudeError> &)>;

void tryTokenEndpoint(const ChainPtr &chain, const ClaudeCredentials &credentials, const QByteArray &body,
                      qsizetype index, const ClaudeError &pending, const Renewed &then)
{
    const QList<QUrl> &token = chain->context.endpoints.token;
    while (index < token.size() && !token.at(index).isValid())
        ++index;
    if (index >= token.size()) {
        then(pending);
        return;
    }
    QNetworkRequest request(token.at(index));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(60'000);
    const auto answered = [chain, credentials, body, index, then](const UsageHttp::Answer &answer) {
        if (answer.transferError) {
            tryTokenEndpoint(chain, credentials, body, index + 1, ClaudeError::network(*answer.transferError), then);
            return;
        }
        const ClaudeParsers::TokenAnswer token = ClaudeParsers::parseTokenAnswer(answer.status, answer.body);
        if (token.kind == ClaudeParsers::TokenAnswer::Kind::Refused) {
            then(ClaudeError::unauthorized());
            return;
        }
        // A token that could not go into a header as it is is no token: it
        // is refused before anything is written, and the old login stays.
        if (token.kind == ClaudeParsers::TokenAnswer::Kind::Unusable
            || !UsageParsers::isHeaderSafe(token.accessToken)) {
            tryTokenEndpoint(chain, credentials, body, index + 1, ClaudeError::http(answer.status), then);
            return;
        }

        const QDateTime now = Clock::shared().now();
        const QString refreshToken = token.refreshToken.value_or(*credentials.refreshToken);
        const double lifetime = token.expiresIn.value_or(28800);
        const QDateTime expiresAt = now.addMSecs(qint64(std::clamp(lifetime, -1e12, 1e12) * 1000));
        std::optional<QDateTime> refreshExpiresAt;
        if (token.refreshExpiresIn)
            refreshExpiresAt = now.addMSecs(qint64(std::clamp(*token.refreshExpiresIn, -1e12, 1e12) * 1000));
        const QJsonObject merged
            = ClaudeParsers::mergeRenewal(credentials.raw, token.accessToken, refreshToken, expiresAt, refreshExpiresAt);

        ClaudeCredentials renewed;
        renewed.token = token.accessToken;
        renewed.expiresAt = QDateTime::fromMSecsSinceEpoch(expiresAt.toMSecsSinceEpoch(), Qt::UTC);
        renewed.plan = credentials.plan;
        renewed.refreshToken = refreshToken;
        renewed.raw = merged;
        renewed.fromFile = credentials.fromFile;

        const bool toFile = credentials.fromFile;
        PoolTask::run<bool>(
            UsageWorkers::fetches(), chain->owner,
            [store = chain->context.store, merged, toFile] { return store->writeBack(merged, toFile); },
            [chain, merged, renewed, then](bool written) {
                if (written) {
                    chain->result.ownCopy = Result::OwnCopy::Remove;
                    chain->result.ownCopyText.clear();
                } else {
                    chain->result.ownCopy = Result::OwnCopy::Store;
                    chain->result.ownCopyText = QString::fromUtf8(QJsonDocument(merged).toJson(QJsonDocument::Compact));
                }
                then(renewed);
            });
    };
    UsageHttp::exchange(Network::timed(request, chain->context.endpoints.timeouts), chain->owner, answered,
                        QByteArrayLiteral("POST"), body);
}

void renew(const ChainPtr &chain, const ClaudeCredentials &credentials, const Renewed &then)
{
    if (!credentials.refreshToken || credentials.refreshToken->isEmpty()) {
        then(ClaudeError::expired());
        return;
    }
    const QByteArray body = QJsonDocument(QJsonObject{
                                              {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("refresh_token"), *credentials.refreshToken},
                                              {QStringLiteral("client_id"), QString::fromUtf16(clientId)},
                                          })
                                .toJson(QJsonDocument::Compact);
    tryTokenEndpoint(chain, credentials, body, 0, ClaudeError::expired(), then);
}

void askUsage(const ChainPtr &chain, const ClaudeCredentials &credentials)
{
    if (!UsageParsers::isHeaderSafe(credentials.token)) {
        chain->finish(ClaudeError::noCredentials());
        return;
    }
    const std::optional<QString> plan = credentials.plan;
    perform(chain, oauthUsageRequest(chain->context.endpoints.api, credentials.token),
            [chain, plan](const Usage &usage) { finishWithUsage(chain, usage, plan); });
}

// Claude Code's login, read on a worker thread (keychain item through
// secret-tool, else the file), renewed first when it has expired.
void claudeCode(const ChainPtr &chain)
{
    using Keyring = ClaudeCredentialStore::Keyring;
    struct Found {
        std::optional<ClaudeCredentials> credentials;
        Keyring keyring = Keyring::Answered;
    };
    const std::optional<QString> ownCopy = chain->inputs.ownCopy;
    PoolTask::run<Found>(
        UsageWorkers::fetches(), chain->owner,
        [store = chain->context.store, ownCopy] {
            const ClaudeCredentialStore::Reading reading = store->readClaudeCode();
            return Found{ClaudeCredentialStore::best(reading.credentials, ownCopy), reading.keyring};
        },
        [chain](Found found) {
            std::optional<ClaudeCredentials> &credentials = found.credentials;
            if (!credentials) {
                if (found.keyring == Keyring::Locked || chain->inputs.keychainLocked)
                    chain->finish(ClaudeError::keyringLocked(ClaudeError::Locked::ClaudeCodeLogin));
                else if (found.keyring == Keyring::Slow)
                    chain->finish(ClaudeError::keyringSlow());
                else
                    chain->finish(ClaudeError::noCredentials());
                return;
            }
            const QDateTime now = Clock::shared().now();
            if (!credentials->expiresAt.isValid() || credentials->expiresAt >= now.addSecs(60)) {
                askUsage(chain, *credentials);
                return;
            }
            if (!chain->inputs.autoRefresh) {
                chain->finish(ClaudeError::expired());
                return;
            }
            renew(chain, *credentials, [chain](const std::variant<ClaudeCredentials, ClaudeError> &renewed) {
                if (const auto *error = std::get_if<ClaudeError>(&renewed))
                    chain->finish(*error);
                else
                    askUsage(chain, std::get<ClaudeCredentials>(renewed));
            });
        });
}

void webUsage(const ChainPtr &chain, const QString &orgID)
{
    const QUrl url = withPath(chain->context.endpoints.web, u"/api/organizations/" + orgID + u"/usage");
    if (!url.isValid()) {
        chain->finish(ClaudeError::parse());
        return;
    }
    perform(chain, webRequest(url, *chain->inputs.sessionKey),
            [chain](const Usage &usage) { finishWithUsage(chain, usage, std::nullopt); });
}

void webSession(const ChainPtr &chain)
{
    const Inputs &inputs = chain->inputs;
    if (inputs.keychainLocked) {
        chain->finish(ClaudeError::keyringLocked(ClaudeError::Locked::SessionKey));
        return;
    }
    // A key with a control character or a line break would change the
    // header it goes into; a ';' would add cookies to it.
    if (!inputs.sessionKey || !UsageParsers::isHeaderSafe(*inputs.sessionKey) || inputs.sessionKey->contains(u';')) {
        chain->finish(ClaudeError::noCredentials());
        return;
    }
    if (inputs.cachedOrgID && Uuid::isCanonical(*inputs.cachedOrgID)) {
        webUsage(chain, *inputs.cachedOrgID);
        return;
    }
    const QNetworkRequest request
        = webRequest(withPath(chain->context.endpoints.web, QStringLiteral("/api/organizations")), *inputs.sessionKey);
    const QNetworkRequest timed = Network::timed(request, chain->context.endpoints.timeouts);
    UsageHttp::exchange(timed, chain->owner, [chain](const UsageHttp::Answer &answer) {
        if (answer.transferError || answer.status != 200) {
            chain->finish(answerError(answer));
            return;
        }
        const auto found = ClaudeParsers::parseOrganizations(answer.body);
        if (const auto *error = std::get_if<ClaudeError>(&found)) {
            chain->finish(*error);
            return;
        }
        const QString orgID = std::get<QString>(found);
        chain->result.orgIDToCache = orgID;
        webUsage(chain, orgID);
    });
}

} // namespace

Endpoints Endpoints::real()
{
    return {
        QUrl(QStringLiteral("https://api.anthropic.com")),
        QUrl(QStringLiteral("https://claude.ai")),
        {QUrl(QStringLiteral("https://console.anthropic.com/v1/oauth/token")),
         QUrl(QStringLiteral("https://api.anthropic.com/v1/oauth/token"))},
    };
}

// The usage requests take the session's request timeout (30 s), which
// Network reports as a time-out.
QNetworkRequest oauthUsageRequest(const QUrl &api, const QString &accessToken)
{
    QNetworkRequest request(withPath(api, QStringLiteral("/api/oauth/usage")));
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setRawHeader("anthropic-beta", "oauth-2025-04-20");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", "Orvo/1.0 (Linux)");
    return request;
}

QNetworkRequest webRequest(const QUrl &url, const QString &sessionKey)
{
    QNetworkRequest request(url);
    request.setRawHeader("Cookie", "sessionKey=" + sessionKey.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent",
                         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                         "Chrome/120.0.0.0 Safari/537.36");
    return request;
}

void fetch(const Inputs &inputs, const Context &context, QObject *owner, Done done)
{
    auto chain = std::make_shared<Chain>();
    chain->inputs = inputs;
    chain->context = context;
    chain->owner = owner;
    chain->done = std::move(done);
    switch (inputs.source) {
    case SettingsEnums::ClaudeSource::ClaudeCode:
        claudeCode(chain);
        return;
    case SettingsEnums::ClaudeSource::WebSession:
        webSession(chain);
        return;
    case SettingsEnums::ClaudeSource::Off:
        break;
    }
    chain->finish(ClaudeError::noCredentials());
}

} // namespace ClaudeUsageFetch
