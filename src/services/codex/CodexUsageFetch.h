#pragma once

#include "services/codex/CodexError.h"
#include "services/codex/CodexUsage.h"
#include "shared/SettingsEnums.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <variant>

// One reading of the Codex usage limits: live from the ChatGPT usage
// endpoint with Codex's login, falling back to Codex's session logs, or from
// the logs alone. Runs on a worker thread and blocks it.
namespace CodexUsageFetch {

using Result = std::variant<CodexUsage, CodexError>;

// With `chatgpt`, the live reading, else the logs' reading, else the live
// error; with `localLogs`, the logs alone.
Result fetch(SettingsEnums::CodexSource source, const QString &home);

Result fetchLive(const QString &home);

// The usage request as sent (the account header only when the id is set).
QNetworkRequest liveRequest(const QString &accessToken, const QString &accountId);

// The server asked (the real one unless a test points elsewhere).
QUrl endpoint();
void setEndpoint(const QUrl &url);

} // namespace CodexUsageFetch
