#pragma once

#include "services/claude/ClaudeCredentials.h"
#include "services/claude/ClaudeError.h"
#include "services/claude/ClaudeUsage.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

// The parsers of what Claude's servers and Claude Code's stores hand us:
// usage answers, organisation lists, credentials and token answers. All are
// pure functions of their input (and of `now`), safe on any thread.
namespace ClaudeParsers {

// One usage window: an object with a numeric "utilization"; "resets_at" an
// ISO 8601 date-time with a zone (fractional seconds dropped), else no reset.
std::optional<ClaudeLimit> parseLimit(const QJsonValue &value);

// The body of a 200 usage answer.
std::variant<ClaudeUsage, ClaudeError> parseUsage(const QByteArray &body, const QDateTime &now);

// The body of a 200 organisations answer: the chosen organisation's id,
// which must have the shape of a UUID.
std::variant<QString, ClaudeError> parseOrganizations(const QByteArray &body);
// A credentials JSON text; none unless it holds a non-empty access token.
std::optional<ClaudeCredentials> parseCredentials(const QByteArray &bytes, bool fromFile);

// What a token endpoint's answer says.
struct TokenAnswer {
    enum class Kind { Renewed, Refused, Unusable } kind = Kind::Unusable;
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<double> expiresIn;
    std::optional<double> refreshExpiresIn;
};
TokenAnswer parseTokenAnswer(int status, const QByteArray &body);

// The credentials object with the renewal written into "claudeAiOauth"
// (created when missing), every other member kept.
QJsonObject mergeRenewal(const QJsonObject &raw, const QString &accessToken, const QString &refreshToken,
                         const QDateTime &expiresAt, const std::optional<QDateTime> &refreshExpiresAt);

// The attributes that `secret-tool search` prints on standard error, one
// "attribute.<name> = <value>" line each, of the first item printed; other
// lines (the tool's complaints) are passed over.
QHash<QString, QString> parseSecretToolAttributes(const QByteArray &errors);

} // namespace ClaudeParsers
