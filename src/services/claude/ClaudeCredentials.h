#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A Claude Code login: its OAuth tokens and the whole credentials object as
// read, so a rewrite keeps every field this program does not know.
struct ClaudeCredentials
{
    // Never empty.
    QString token;
    // Invalid when the login gives none.
    QDateTime expiresAt;
    std::optional<QString> plan;
    std::optional<QString> refreshToken;
    QJsonObject raw;
    // Read from Claude Code's credentials file (else from a keychain item).
    bool fromFile = false;

    bool operator==(const ClaudeCredentials &) const = default;
};
