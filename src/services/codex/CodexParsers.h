#pragma once

#include "services/codex/CodexUsage.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The parsers of what Codex and its server hand us: the login file, the live
// usage answer and the rate-limits records of the session logs. Pure
// functions of their input (and of `now`), safe on any thread.
namespace CodexParsers {

struct Login {
    QString accessToken;
    // Empty when absent.
    QString accountId;
};
// "auth.json": tokens.access_token (non-empty), tokens.account_id.
std::optional<Login> parseLogin(const QByteArray &bytes);

// The live answer: the windows under "rate_limit", else "rate_limits", else
// the top level; short windows (at most 6 h) are five-hour, longer weekly.
std::optional<CodexUsage> parseLive(const QJsonObject &answer, const QDateTime &now);

// The first object stored under `key` at any depth, depth first.
std::optional<QJsonObject> findDictionary(const QString &key, const QJsonValue &value);

// A rate-limits record of the logs, written at `observedAt`; a window whose
// reset moment is already past has reset: 0 % and no reset moment.
std::optional<CodexUsage> parseLocal(const QJsonObject &record, const QDateTime &observedAt, const QDateTime &now);

// One line of a session log: a reading when it holds a usable record. The
// record's moment is its "timestamp", else `fileTime`, else `now`.
std::optional<CodexUsage> parseLogLine(QByteArrayView line, const QDateTime &fileTime, const QDateTime &now);

// Seconds since 1970 as a moment; invalid when out of any sensible range.
QDateTime fromEpochSeconds(double seconds);

} // namespace CodexParsers
