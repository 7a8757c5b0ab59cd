#pragma once

#include "services/codex/CodexError.h"
#include "services/codex/CodexUsage.h"
#include "shared/Network.h"
#include "shared/SettingsEnums.h"

#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <variant>

class CodexSessionLogs;

// One reading of the Codex usage limits: live from the ChatGPT usage
// endpoint with Codex's login, falling back to Codex's session logs, or from
// the logs alone. Started on the main thread: the login file and the logs are
// read on the usage workers, the request goes through Network on the main
// thread.
namespace CodexUsageFetch {

using Result = std::variant<CodexUsage, CodexError>;

// What a fetch works with besides its source and Codex's home: the live
// usage address asked, how long its request may take, and the session logs'
// reader (shared with the usage workers, with what it decoded).
struct Context {
    QUrl endpoint;
    Network::Timeouts timeouts;
    std::shared_ptr<CodexSessionLogs> logs;
};

// With `chatgpt`, the live reading, else the logs' reading, else the live
// error; with `localLogs`, the logs alone.
// `done` runs on the main thread, never within the call, and not at all once
// `owner` is gone.
using Done = std::function<void(const Result &)>;
void fetch(SettingsEnums::CodexSource source, const QString &home, const Context &context, QObject *owner, Done done);

void fetchLive(const QString &home, const Context &context, QObject *owner, Done done);

// The usage request as sent (the account header only when the id is set).
QNetworkRequest liveRequest(const QUrl &endpoint, const QString &accessToken, const QString &accountId);

// ChatGPT's own usage address.
QUrl realEndpoint();

} // namespace CodexUsageFetch
