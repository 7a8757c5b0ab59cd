#pragma once

#include "services/codex/CodexError.h"
#include "services/codex/CodexUsage.h"
#include "shared/SettingsEnums.h"

#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <variant>

// One reading of the Codex usage limits: live from the ChatGPT usage
// endpoint with Codex's login, falling back to Codex's session logs, or from
// the logs alone. Started on the main thread: the login file and the logs are
// read on the usage workers, the request goes through Network on the main
// thread.
namespace CodexUsageFetch {

using Result = std::variant<CodexUsage, CodexError>;

// With `chatgpt`, the live reading, else the logs' reading, else the live
// error; with `localLogs`, the logs alone.
// `done` runs on the main thread, never within the call, and not at all once
// `owner` is gone.
using Done = std::function<void(const Result &)>;
void fetch(SettingsEnums::CodexSource source, const QString &home, QObject *owner, Done done);

void fetchLive(const QString &home, QObject *owner, Done done);

// The usage request as sent (the account header only when the id is set).
QNetworkRequest liveRequest(const QString &accessToken, const QString &accountId);

// The server asked (the real one unless a test points elsewhere).
QUrl endpoint();
void setEndpoint(const QUrl &url);

} // namespace CodexUsageFetch
