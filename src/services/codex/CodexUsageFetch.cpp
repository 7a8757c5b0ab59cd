#include "CodexUsageFetch.h"

#include "services/codex/CodexParsers.h"
#include "services/codex/CodexSessionLogs.h"
#include "services/usage/RegularFile.h"
#include "services/usage/UsageHttp.h"
#include "services/usage/UsageParsers.h"
#include "services/usage/UsageWorkers.h"
#include "shared/Clock.h"
#include "shared/PoolTask.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>

namespace CodexUsageFetch {

namespace {
using LoginRead = std::variant<CodexParsers::Login, CodexError>;

// Codex's login file (worker thread).
LoginRead readLogin(const QString &home)
{
    const std::optional<QByteArray> auth = RegularFile::read(home + u"/auth.json", 4 * 1024 * 1024);
    if (!auth)
        return CodexError::noAuth();
    const std::optional<CodexParsers::Login> login = CodexParsers::parseLogin(*auth);
    // What goes into a header must not be able to change it.
    if (!login || !UsageParsers::isHeaderSafe(login->accessToken)
        || (!login->accountId.isEmpty() && !UsageParsers::isHeaderSafe(login->accountId)))
        return CodexError::noAuth();
    return *login;
}

Result liveResult(const UsageHttp::Answer &answer)
{
    if (answer.transferError)
        return CodexError::network(*answer.transferError);
    if (answer.status == 200) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
        if (error.error != QJsonParseError::NoError)
            return CodexError::network(UsageParsers::jsonFailureText(error));
        if (!document.isObject())
            return CodexError::parse();
        if (auto usage = CodexParsers::parseLive(document.object(), Clock::shared().now()))
            return *usage;
        return CodexError::parse();
    }
    if (answer.status == 401 || answer.status == 403)
        return CodexError::expired();
    return CodexError::http(answer.status);
}

void readLogs(const QString &home, const std::shared_ptr<CodexSessionLogs> &logs, QObject *owner, Done done)
{
    PoolTask::run<Result>(
        UsageWorkers::fetches(), owner, [home, logs] { return logs->readLocalLogs(home); }, std::move(done));
}

} // namespace

QUrl realEndpoint()
{
    return QUrl(QStringLiteral("https://chatgpt.com/backend-api/wham/usage"));
}

QNetworkRequest liveRequest(const QUrl &endpoint, const QString &accessToken, const QString &accountId)
{
    QNetworkRequest request(endpoint);
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    if (!accountId.isEmpty())
        request.setRawHeader("ChatGPT-Account-Id", accountId.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", "Orvo/1.0 (Linux)");
    return request;
}

void fetchLive(const QString &home, const Context &context, QObject *owner, Done done)
{
    QPointer<QObject> guard(owner);
    PoolTask::run<LoginRead>(
        UsageWorkers::fetches(), owner, [home] { return readLogin(home); },
        [guard, endpoint = context.endpoint, timeouts = context.timeouts, done](LoginRead login) {
            if (const auto *error = std::get_if<CodexError>(&login)) {
                done(*error);
                return;
            }
            const auto &found = std::get<CodexParsers::Login>(login);
            UsageHttp::exchange(Network::timed(liveRequest(endpoint, found.accessToken, found.accountId), timeouts),
                                guard, [done](const UsageHttp::Answer &answer) { done(liveResult(answer)); });
        });
}

void fetch(SettingsEnums::CodexSource source, const QString &home, const Context &context, QObject *owner, Done done)
{
    if (source != SettingsEnums::CodexSource::Chatgpt) {
        readLogs(home, context.logs, owner, std::move(done));
        return;
    }
    QPointer<QObject> guard(owner);
    fetchLive(home, context, owner, [home, logs = context.logs, guard, done](const Result &live) {
        if (std::holds_alternative<CodexUsage>(live)) {
            done(live);
            return;
        }
        readLogs(home, logs, guard, [live, done](const Result &read) {
            done(std::holds_alternative<CodexUsage>(read) ? read : live);
        });
    });
}

} // namespace CodexUsageFetch
