#pragma once

#include "services/codex/CodexError.h"
#include "services/codex/CodexUsage.h"

#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

// Codex's own session logs under "<home>/sessions" (year/month/day folders of
// "rollout-" files, one JSON object a line, plain or zstd-compressed) and the
// last rate-limits record Codex wrote in them. Blocking file work: worker
// threads only. One reader serves the usage workers: it keeps what it decoded
// of the compressed logs (thread-safe).
class CodexSessionLogs
{
public:
    static constexpr int fileLimit = 8;
    static constexpr qsizetype maxLineBytes = 16 * 1024 * 1024;
    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
    // Processor time spent decoding one compressed log at most: its newest
    // records are at its end, so it is read to the end (2 GiB of log take
    // about four seconds); a file that would take longer is cut there.
    static constexpr std::chrono::milliseconds maxDecodeCpu{30000};

    // What the reader may do. Tests take the decompressor away to see
    // compressed logs skipped; tests and fuzzing shorten the decoding time.
    struct Limits {
        bool decompressor = true;
        std::chrono::milliseconds decodeCpu = maxDecodeCpu;
    };

    // With the decompressor and maxDecodeCpu.
    CodexSessionLogs();
    explicit CodexSessionLogs(Limits limits);
    ~CodexSessionLogs();

    // The newest log files by name, at most `limit`: the dated folders walked in
    // descending name order, else "rollout-" files lying in "sessions" itself.
    static QStringList newestRolloutFiles(const QString &home, int limit);

    // Calls `line` with each line of the file in order (empty lines skipped),
    // decompressing ".zst" files as a stream, so memory stays bounded whatever
    // the file's size; a line longer than maxLineBytes is skipped. Only regular
    // files are read (a link to one is followed; a FIFO or a device is not
    // opened), and the work per file is bounded: of a plain file the last
    // maxFileBytes; a compressed one is decoded to its end, whatever it decodes
    // to, within the limits' processor time of the thread. Returns false when
    // the file cannot be read at all (or is compressed and no decompressor is
    // there). A decompression error midway ends the walk with the lines read.
    bool forEachLine(const QString &path, const std::function<void(QByteArrayView)> &line) const;

    // The newest reading in the newest 8 files, else noData.
    std::variant<CodexUsage, CodexError> readLocalLogs(const QString &home);

private:
    // What a compressed log held when it was last decoded, by path, while it
    // stays the same file (size, times): decoding a large one to its end each
    // refresh would cost seconds a minute.
    struct Decoded {
        QByteArray identity;
        std::optional<CodexUsage> newest;
    };

    const Limits m_limits;
    QMutex m_mutex;
    QHash<QString, Decoded> m_decoded;
};
