// Every parser of what Claude's servers and Claude Code's stores hand us,
// on the same bytes: usage answers, organisation lists, credentials (as
// read from the keychain item or the file), the item's attributes as
// secret-tool prints them, and token answers, then the
// renewal merge on whatever credentials parsed. Checked:
// - a renewal merged into credentials reads back with the new tokens and
//   moment, every other member of the file kept;
// - the attributes secret-tool prints read back as printed (the first
//   item's, names and values whole).
#include "services/claude/ClaudeParsers.h"
#include "services/usage/UsageParsers.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The renewal written into what was read, then read again.
void checkRenewal(const ClaudeCredentials &credentials, const QDateTime &now)
{
    const QString token = u"sk-ant-oat01-"_qs + QString::number(credentials.token.size());
    const QString refresh = u"sk-ant-ort01-"_qs + QString::number(credentials.raw.size());
    const QDateTime expires = now.addSecs(3600);
    const QJsonObject merged = ClaudeParsers::mergeRenewal(credentials.raw, token, refresh, expires, std::nullopt);
    const auto again = ClaudeParsers::parseCredentials(QJsonDocument(merged).toJson(), true);
    check(again.has_value());
    check(again->token == token && again->refreshToken == refresh && again->expiresAt == expires);
    check(again->plan == credentials.plan);
    for (auto it = credentials.raw.begin(); it != credentials.raw.end(); ++it) {
        if (it.key() != u"claudeAiOauth")
            check(merged.value(it.key()) == it.value());
    }
}

// secret-tool's lines for the attributes taken from the input, the first
// item's and a second item's.
void checkAttributes(const QByteArray &bytes)
{
    QHash<QString, QString> expected;
    QByteArray printed = "[/org/freedesktop/secrets/collection/login/1]\nlabel = Claude Code-credentials\n";
    const QList<QByteArray> words = bytes.split(' ');
    for (qsizetype i = 0; i + 1 < words.size() && i < 16; i += 2) {
        const QString name = QString::fromUtf8(words.at(i));
        const QString value = QString::fromUtf8(words.at(i + 1));
        if (name.contains(u'\n') || value.contains(u'\n') || name.contains(u" = "_qs))
            continue;
        printed += "attribute." + name.toUtf8() + " = " + value.toUtf8() + "\n";
        if (!expected.contains(name))
            expected.insert(name, value);
    }
    printed += "[/org/freedesktop/secrets/collection/login/2]\n";
    for (auto it = expected.begin(); it != expected.end(); ++it)
        printed += "attribute." + it.key().toUtf8() + " = other\n";
    check(ClaudeParsers::parseSecretToolAttributes(printed) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
    ClaudeParsers::parseUsage(bytes, now);
    ClaudeParsers::parseOrganizations(bytes);
    ClaudeParsers::parseTokenAnswer(200, bytes);
    ClaudeParsers::parseTokenAnswer(400, bytes);
    UsageParsers::parseDateDroppingFractions(QString::fromUtf8(bytes));
    UsageParsers::isHeaderSafe(QString::fromUtf8(bytes));
    ClaudeParsers::parseSecretToolAttributes(bytes);
    if (const auto credentials = ClaudeParsers::parseCredentials(bytes, true)) {
        ClaudeParsers::mergeRenewal(credentials->raw, credentials->token, credentials->refreshToken.value_or(QString()),
                                    now, now);
        checkRenewal(*credentials, now);
    }
    checkAttributes(bytes);
    return 0;
}
