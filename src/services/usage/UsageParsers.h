#pragma once

#include <QDateTime>
#include <QJsonParseError>
#include <QString>

// What the Claude and Codex usage services both read in their answers and
// logins: dates, JSON failures and secrets bound for a header. Pure
// functions, safe on any thread.
namespace UsageParsers {

// A strict internet date-time: date, "T", time with seconds, "Z" or ±hh:mm.
// Fractional seconds must have been removed already. Invalid otherwise.
QDateTime parseInternetDate(const QString &text);
// The same after removing every "." followed by digits.
QDateTime parseDateDroppingFractions(const QString &text);

// Why an answer's body is not JSON, in French, for the texts a user reads
// (Qt's own words are English): "réponse illisible", "réponse tronquée", …
QString jsonFailureText(const QJsonParseError &error);

// Whether a secret may go into an HTTP header as it is: no control
// character, no line break, not empty.
bool isHeaderSafe(const QString &secret);

} // namespace UsageParsers
