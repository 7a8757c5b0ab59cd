#include "CodexUsageFetch.h"

#include "services/usage/BlockingHttp.h"
#include "services/usage/UsageParsers.h"
#include "services/usage/RegularFile.h"
#include "services/codex/CodexParsers.h"
#include "services/codex/CodexSessionLogs.h"
#include "shared/Clock.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>

namespace CodexUsageFetch {

namespace {
QMutex mutex;
QUrl chosen(QStringLiteral("https://chatgpt.com/backend-api/wham/usage"));
} // namespace

QUrl endpoint()
{
    QMutexLocker lock(&mutex);
    return chosen;
}

void setEndpoint(const QUrl &url)
{
    QMutexLocker lock(&mutex);
    chosen = url;
}

QNetworkRequest liveRequest(const QString &accessToken, const QString &accountId)
{
    QNetworkRequest request(endpoint());
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    if (!accountId.isEmpty())
        request.setRawHeader("ChatGPT-Account-Id", accountId.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", "Orvo/1.0 (Linux)");
    return request;
}

Result fetchLive(const QString &home)
{
    const std::optional<QByteArray> auth = RegularFile::read(home + u"/auth.json", 4 * 1024 * 1024);
    if (!auth)
        return CodexError::noAuth();
    const std::optional<CodexParsers::Login> login = CodexParsers::parseLogin(*auth);
    // What goes into a header must not be able to change it.
    if (!login || !UsageParsers::isHeaderSafe(login->accessToken)
        || (!login->accountId.isEmpty() && !UsageParsers::isHeaderSafe(login->accountId)))
        return CodexError::noAuth();

    const BlockingHttp::Answer answer = BlockingHttp::exchange(liveRequest(login->accessToken, login->accountId));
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

Result fetch(SettingsEnums::CodexSource source, const QString &home)
{
    if (source == SettingsEnums::CodexSource::Chatgpt) {
        Result live = fetchLive(home);
        if (std::holds_alternative<CodexUsage>(live))
            return live;
        Result logs = CodexSessionLogs::readLocalLogs(home);
        if (std::holds_alternative<CodexUsage>(logs))
            return logs;
        return live;
    }
    return CodexSessionLogs::readLocalLogs(home);
}

} // namespace CodexUsageFetch
