// Codex's live usage answer and its login file.
#include "services/codex/CodexParsers.h"

#include <QJsonDocument>
#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        CodexParsers::parseLive(document.object(), now);
    CodexParsers::parseLogin(bytes);
    return 0;
}
