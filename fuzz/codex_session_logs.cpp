// Codex's session logs as the usage service reads them, plain or
// zstd-compressed: the lines handed over are exactly the non-empty lines of
// what the file holds (or decodes to), whatever the size and however the
// decoded stream is cut; a damaged or hand-made compressed file gives
// whatever lines it decodes to, each whole and within the line limit.
//
// The first byte chooses the form of the file:
//   bits 0–1  0: plain, 1: compressed here (one frame), 2: compressed here
//             in two frames cut at byte 1 of the input, 3: the rest of the
//             input as it is, named ".zst" (a damaged or hand-made stream);
//   bits 2–7  how many times the text is repeated (1 to 64), so lines cross
//             the reading and decoding chunk borders (64 KiB, 128 KiB).
// Each line is read as a Codex record too.

#include "services/codex/CodexParsers.h"
#include "services/codex/CodexSessionLogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zstd.h>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray compressed(QByteArrayView text)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(text.size()))), Qt::Uninitialized);
    const size_t written = ZSTD_compress(out.data(), size_t(out.size()), text.data(), size_t(text.size()), 1);
    check(!ZSTD_isError(written));
    out.truncate(qsizetype(written));
    return out;
}

QList<QByteArray> expectedLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    check(folder.isValid());
    if (size < 2)
        return 0;
    const int form = data[0] & 3;
    const int times = 1 + (data[0] >> 2);
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QByteArray text;
    for (int i = 0; i < times; ++i)
        text.append(rest);
    QByteArray file;
    switch (form) {
    case 0:
        file = text;
        break;
    case 1:
        file = compressed(text);
        break;
    case 2: {
        const qsizetype cut = std::min<qsizetype>(data[1], text.size());
        file = compressed(QByteArrayView(text).first(cut)) + compressed(QByteArrayView(text).sliced(cut));
        break;
    }
    default:
        file = rest.toByteArray();
        break;
    }
    const QString path = folder.path() + (form == 0 ? u"/rollout-log.jsonl" : u"/rollout-log.jsonl.zst");
    QFile out(path);
    check(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size());
    out.close();

    // (A hand-made stream may decode to a gigabyte: its lines are checked
    // one by one, not kept.)
    QList<QByteArray> lines;
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
    const CodexSessionLogs logs;
    const bool read = logs.forEachLine(path, [&](QByteArrayView line) {
        check(!line.isEmpty() && !line.contains('\n') && line.size() <= CodexSessionLogs::maxLineBytes);
        if (form != 3)
            lines.append(line.toByteArray());
        CodexParsers::parseLogLine(line, now.addSecs(-60), now);
    });
    check(read);
    if (form != 3)
        check(lines == expectedLines(text));
    QFile::remove(path);
    return 0;
}
