// One line of a Codex session log: the record search at any depth, the
// timestamp and the windows.
#include "services/codex/CodexParsers.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
    CodexParsers::parseLogLine(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                               now.addSecs(-60), now);
    return 0;
}
