// Every parser of what Claude's servers and Claude Code's stores hand us,
// on the same bytes: usage answers, organisation lists, credentials (as
// read from the keychain item or the file), the item's attributes as
// secret-tool prints them, and token answers, then the
// renewal merge on whatever credentials parsed.
#include "services/claude/ClaudeParsers.h"
#include "services/usage/UsageParsers.h"

#include <QTimeZone>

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
    if (const auto credentials = ClaudeParsers::parseCredentials(bytes, true))
        ClaudeParsers::mergeRenewal(credentials->raw, credentials->token, credentials->refreshToken.value_or(QString()),
                                    now, now);
    return 0;
}
