#pragma once

#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeCredentials.h"
#include "services/claude/ClaudeError.h"
#include "services/claude/ClaudeUsage.h"
#include "shared/Network.h"
#include "shared/SettingsEnums.h"

#include <QList>
#include <QObject>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One reading of the Claude usage limits: the OAuth usage request with
// Claude Code's login (renewing an expired token first when allowed) or the
// Claude web application's two requests with a session key. A short chain of
// steps started on the main thread: the keychain item and the file are read
// (and a renewal written back) on the usage workers, each request goes
// through Network on the main thread. Touches no shared state: what the
// service must do afterwards (cache the organisation, keep or drop our own
// copy of the renewed login) comes back in the result.
namespace ClaudeUsageFetch {

// Read on the main thread before the fetch starts.
struct Inputs {
    SettingsEnums::ClaudeSource source = SettingsEnums::ClaudeSource::Off;
    std::optional<QString> sessionKey;
    std::optional<QString> cachedOrgID;
    bool autoRefresh = false;
    // Our own copy of Claude Code's login (keychain "claude.code.credentials").
    std::optional<QString> ownCopy;
    // The program's keychain was locked, so neither the session key nor our
    // own copy could be read without the unlock prompt.
    bool keychainLocked = false;
};

struct Success {
    ClaudeUsage usage;
    std::optional<QString> plan;
};

struct Result {
    std::variant<Success, ClaudeError> outcome;
    // An organisation found by a lookup, to cache under "claude.orgID".
    std::optional<QString> orgIDToCache;
    // What to do with our own copy of the login after a renewal.
    enum class OwnCopy { Keep, Remove, Store } ownCopy = OwnCopy::Keep;
    // With Store: the renewed credentials as compact JSON.
    QString ownCopyText;
};

// The servers asked, and how long each request may take.
struct Endpoints {
    QUrl api;
    QUrl web;
    QList<QUrl> token;
    Network::Timeouts timeouts;

    // Claude's own servers.
    static Endpoints real();
};

// What a fetch works with besides its inputs: the servers and where Claude
// Code's login is read (shared with the worker threads that read it).
struct Context {
    Endpoints endpoints;
    std::shared_ptr<const ClaudeCredentialStore> store;
};

inline constexpr char16_t clientId[] = u"9a3e7c1d-4b6f-4f20-8c5e-2d7b1a6f0e93";

using Done = std::function<void(const Result &)>;

// Main thread. An expired login is renewed first when allowed: the token
// endpoints in order, then the write-back. `done` runs on the main thread,
// never within this call, and not at all once `owner` is gone.
void fetch(const Inputs &inputs, const Context &context, QObject *owner, Done done);

// The requests, as sent.
QNetworkRequest oauthUsageRequest(const QUrl &api, const QString &accessToken);
QNetworkRequest webRequest(const QUrl &url, const QString &sessionKey);

} // namespace ClaudeUsageFetch
