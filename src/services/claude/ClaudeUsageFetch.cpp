#include "ClaudeUsageFetch.h"

#include "services/usage/BlockingHttp.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/usage/UsageParsers.h"
#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Uuid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace ClaudeUsageFetch {

namespace {

QMutex mutex;
Endpoints chosen{
    QUrl(QStringLiteral("https://api.anthropic.com")),
    QUrl(QStringLiteral("https://claude.ai")),
    {QUrl(QStringLiteral("https://console.anthropic.com/v1/oauth/token")),
     QUrl(QStringLiteral("https://api.anthropic.com/v1/oauth/token"))},
};

QUrl withPath(const QUrl &base, const QString &path)
{
    QUrl url = base;
    url.setPath(path);
    return url;
}

using Usage = std::variant<ClaudeUsage, ClaudeError>;

Usage perform(const QNetworkRequest &request)
{
    const BlockingHttp::Answer answer = BlockingHttp::exchange(request);
    if (answer.transferError)
        return ClaudeError::network(*answer.transferError);
    if (answer.status == 200)
        return ClaudeParsers::parseUsage(answer.body, Clock::shared().now());
    if (answer.status == 401 || answer.status == 403)
        return ClaudeError::unauthorized();
    return ClaudeError::http(answer.status);
}

std::variant<QString, ClaudeError> fetchOrganization(const QString &sessionKey)
{
    const BlockingHttp::Answer answer
        = BlockingHttp::exchange(webRequest(withPath(endpoints().web, QStringLiteral("/api/organizations")), sessionKey));
    if (answer.transferError)
        return ClaudeError::network(*answer.transferError);
    if (answer.status == 200)
        return ClaudeParsers::parseOrganizations(answer.body);
    if (answer.status == 401 || answer.status == 403)
        return ClaudeError::unauthorized();
    return ClaudeError::http(answer.status);
}

Result fail(const ClaudeError &error)
{
    return Result{error, std::nullopt, Result::OwnCopy::Keep, {}};
}

Result claudeCode(const Inputs &inputs)
{
    Result result{ClaudeError::noCredentials(), std::nullopt, Result::OwnCopy::Keep, {}};
    std::optional<ClaudeCredentials> credentials
        = ClaudeCredentialStore::best(ClaudeCredentialStore::readClaudeCode(), inputs.ownCopy);
    if (!credentials)
        return result;
    const QDateTime now = Clock::shared().now();
    if (credentials->expiresAt.isValid() && credentials->expiresAt < now.addSecs(60)) {
        if (!inputs.autoRefresh) {
            result.outcome = ClaudeError::expired();
            return result;
        }
        auto renewed = renew(*credentials, result);
        if (const auto *error = std::get_if<ClaudeError>(&renewed)) {
            result.outcome = *error;
            return result;
        }
        credentials = std::get<ClaudeCredentials>(renewed);
    }
    if (!UsageParsers::isHeaderSafe(credentials->token)) {
        result.outcome = ClaudeError::noCredentials();
        return result;
    }
    const Usage usage = perform(oauthUsageRequest(credentials->token));
    if (const auto *error = std::get_if<ClaudeError>(&usage))
        result.outcome = *error;
    else
        result.outcome = Success{std::get<ClaudeUsage>(usage), credentials->plan};
    return result;
}

Result webSession(const Inputs &inputs)
{
    // A key with a control character or a line break would change the
    // header it goes into; a ';' would add cookies to it.
    if (!inputs.sessionKey || !UsageParsers::isHeaderSafe(*inputs.sessionKey) || inputs.sessionKey->contains(u';'))
        return fail(ClaudeError::noCredentials());
    Result result{ClaudeError::parse(), std::nullopt, Result::OwnCopy::Keep, {}};
    QString orgID;
    if (inputs.cachedOrgID && Uuid::isCanonical(*inputs.cachedOrgID)) {
        orgID = *inputs.cachedOrgID;
    } else {
        const auto found = fetchOrganization(*inputs.sessionKey);
        if (const auto *error = std::get_if<ClaudeError>(&found))
            return fail(*error);
        orgID = std::get<QString>(found);
        result.orgIDToCache = orgID;
    }
    const QUrl url = withPath(endpoints().web, u"/api/organizations/" + orgID + u"/usage");
    if (!url.isValid())
        return result;
    const Usage usage = perform(webRequest(url, *inputs.sessionKey));
    if (const auto *error = std::get_if<ClaudeError>(&usage))
        result.outcome = *error;
    else
        result.outcome = Success{std::get<ClaudeUsage>(usage), std::nullopt};
    return result;
}

} // namespace

Endpoints endpoints()
{
    QMutexLocker lock(&mutex);
    return chosen;
}

void setEndpoints(const Endpoints &value)
{
    QMutexLocker lock(&mutex);
    chosen = value;
}

// The usage requests take the session's request timeout (30 s), which
// Network reports as a time-out.
QNetworkRequest oauthUsageRequest(const QString &accessToken)
{
    QNetworkRequest request(withPath(endpoints().api, QStringLiteral("/api/oauth/usage")));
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

std::variant<ClaudeCredentials, ClaudeError> renew(const ClaudeCredentials &credentials, Result &result)
{
    if (!credentials.refreshToken || credentials.refreshToken->isEmpty())
        return ClaudeError::expired();
    const QByteArray body = QJsonDocument(QJsonObject{
                                              {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("refresh_token"), *credentials.refreshToken},
                                              {QStringLiteral("client_id"), QString::fromUtf16(clientId)},
                                          })
                                .toJson(QJsonDocument::Compact);

    ClaudeError pending = ClaudeError::expired();
    for (const QUrl &endpoint : endpoints().token) {
        if (!endpoint.isValid())
            continue;
        QNetworkRequest request(endpoint);
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Accept", "application/json");
        request.setTransferTimeout(60'000);
        const BlockingHttp::Answer answer = BlockingHttp::exchange(request, QByteArrayLiteral("POST"), body);
        if (answer.transferError) {
            pending = ClaudeError::network(*answer.transferError);
            continue;
        }
        const ClaudeParsers::TokenAnswer token = ClaudeParsers::parseTokenAnswer(answer.status, answer.body);
        if (token.kind == ClaudeParsers::TokenAnswer::Kind::Refused)
            return ClaudeError::unauthorized();
        // A token that could not go into a header as it is is no token: it
        // is refused before anything is written, and the old login stays.
        if (token.kind == ClaudeParsers::TokenAnswer::Kind::Unusable
            || !UsageParsers::isHeaderSafe(token.accessToken)) {
            pending = ClaudeError::http(answer.status);
            continue;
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

        if (ClaudeCredentialStore::writeBack(merged, credentials.fromFile)) {
            result.ownCopy = Result::OwnCopy::Remove;
            result.ownCopyText.clear();
        } else {
            result.ownCopy = Result::OwnCopy::Store;
            result.ownCopyText = QString::fromUtf8(QJsonDocument(merged).toJson(QJsonDocument::Compact));
        }

        ClaudeCredentials renewed;
        renewed.token = token.accessToken;
        renewed.expiresAt = QDateTime::fromMSecsSinceEpoch(expiresAt.toMSecsSinceEpoch(), Qt::UTC);
        renewed.plan = credentials.plan;
        renewed.refreshToken = refreshToken;
        renewed.raw = merged;
        renewed.fromFile = credentials.fromFile;
        return renewed;
    }
    return pending;
}

Result fetch(const Inputs &inputs)
{
    switch (inputs.source) {
    case SettingsEnums::ClaudeSource::ClaudeCode:
        return claudeCode(inputs);
    case SettingsEnums::ClaudeSource::WebSession:
        return webSession(inputs);
    case SettingsEnums::ClaudeSource::Off:
        break;
    }
    return fail(ClaudeError::noCredentials());
}

} // namespace ClaudeUsageFetch
