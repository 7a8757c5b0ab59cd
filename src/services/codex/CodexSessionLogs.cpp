#include "CodexSessionLogs.h"

#include "services/usage/RegularFile.h"
#include "services/codex/CodexParsers.h"
#include "shared/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zstd.h>

#include <atomic>
#include <memory>

namespace CodexSessionLogs {

namespace {

std::atomic<bool> decompressorAvailable{true};

QStringList entriesNewestFirst(const QString &folder, QDir::Filters kind = QDir::AllEntries)
{
    QStringList names = QDir(folder).entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a > b; });
    return names;
}

bool isRollout(const QString &name)
{
    return name.startsWith(u"rollout-");
}

// Splits a stream of bytes into lines, keeping at most one line in memory.
class LineSplitter
{
public:
    explicit LineSplitter(const std::function<void(QByteArrayView)> &line)
        : m_line(line)
    {
    }

    void feed(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const qsizetype end = bytes.indexOf('\n');
            const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
            if (!m_tooLong) {
                if (m_carry.size() + part.size() > maxLineBytes) {
                    m_tooLong = true;
                    m_carry.clear();
                    m_carry.squeeze();
                } else {
                    m_carry.append(part);
                }
            }
            if (end < 0)
                return;
            emitLine();
            bytes = bytes.sliced(end + 1);
        }
    }

    void finish() { emitLine(); }

private:
    void emitLine()
    {
        if (!m_tooLong && !m_carry.isEmpty())
            m_line(m_carry);
        m_carry.clear();
        m_tooLong = false;
    }

    const std::function<void(QByteArrayView)> &m_line;
    QByteArray m_carry;
    bool m_tooLong = false;
};

// The end of the file, where Codex writes its newest records: at most the
// last maxFileBytes, from the first line that starts within them.
bool readPlain(QFile &file, LineSplitter &splitter)
{
    const qint64 size = file.size();
    bool skipFirstLine = false;
    if (size > maxFileBytes) {
        if (!file.seek(size - maxFileBytes - 1))
            return false;
        skipFirstLine = true;
    }
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 left = std::min(size, maxFileBytes + 1);
    while (left > 0) {
        const qint64 got = file.read(chunk.data(), std::min<qint64>(chunk.size(), left));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        left -= got;
        QByteArrayView bytes(chunk.constData(), got);
        if (skipFirstLine) {
            const qsizetype end = bytes.indexOf('\n');
            if (end < 0)
                continue;
            skipFirstLine = false;
            bytes = bytes.sliced(end + 1);
        }
        splitter.feed(bytes);
    }
    return true;
}

bool readZstd(QFile &file, LineSplitter &splitter)
{
    std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), &ZSTD_freeDStream);
    if (!stream)
        return false;
    ZSTD_initDStream(stream.get());
    QByteArray in(qsizetype(ZSTD_DStreamInSize()), Qt::Uninitialized);
    QByteArray out(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    // Both sides are bounded: what is read from the file and what it
    // decompresses to (a small file may expand without end).
    qint64 readLeft = maxFileBytes;
    qint64 decodedLeft = maxDecodedBytes;
    while (readLeft > 0) {
        const qint64 got = file.read(in.data(), std::min<qint64>(in.size(), readLeft));
        if (got <= 0)
            return true; // end of file, or a read error: keep what was read
        readLeft -= got;
        ZSTD_inBuffer input{in.constData(), size_t(got), 0};
        while (input.pos < input.size) {
            ZSTD_outBuffer output{out.data(), size_t(out.size()), 0};
            const size_t status = ZSTD_decompressStream(stream.get(), &output, &input);
            if (ZSTD_isError(status))
                return true; // damaged: whatever was decoded is used
            splitter.feed(QByteArrayView(out.constData(), qsizetype(output.pos)));
            decodedLeft -= qint64(output.pos);
            if (decodedLeft <= 0)
                return true;
        }
    }
    return true;
}

} // namespace

void setDecompressorAvailable(bool available)
{
    decompressorAvailable = available;
}

QStringList newestRolloutFiles(const QString &home, int limit)
{
    const QString sessions = home + u"/sessions";
    QStringList files;
    for (const QString &year : entriesNewestFirst(sessions)) {
        const QString yearPath = sessions + u'/' + year;
        for (const QString &month : entriesNewestFirst(yearPath)) {
            const QString monthPath = yearPath + u'/' + month;
            for (const QString &day : entriesNewestFirst(monthPath)) {
                const QString dayPath = monthPath + u'/' + day;
                for (const QString &file : entriesNewestFirst(dayPath, QDir::Files)) {
                    if (!isRollout(file))
                        continue;
                    files.append(dayPath + u'/' + file);
                    if (files.size() >= limit)
                        return files;
                }
            }
        }
    }
    if (!files.isEmpty())
        return files;
    for (const QString &file : entriesNewestFirst(sessions, QDir::Files)) {
        if (files.size() >= limit)
            break;
        if (isRollout(file))
            files.append(sessions + u'/' + file);
    }
    return files;
}

bool forEachLine(const QString &path, const std::function<void(QByteArrayView)> &line)
{
    const bool compressed = QFileInfo(path).suffix() == u"zst";
    if (compressed && !decompressorAvailable)
        return false;
    QFile file;
    if (!RegularFile::open(file, path))
        return false;
    LineSplitter splitter(line);
    const bool read = compressed ? readZstd(file, splitter) : readPlain(file, splitter);
    splitter.finish();
    return read;
}

std::variant<CodexUsage, CodexError> readLocalLogs(const QString &home)
{
    const QStringList files = newestRolloutFiles(home, fileLimit);
    for (const QString &path : files) {
        const QDateTime modified = QFileInfo(path).lastModified();
        const QDateTime fileTime = modified.isValid() ? modified.toUTC() : QDateTime();
        const QDateTime now = Clock::shared().now();
        // Lines come in file order: the last reading found is the newest.
        std::optional<CodexUsage> newest;
        forEachLine(path, [&](QByteArrayView text) {
            if (auto reading = CodexParsers::parseLogLine(text, fileTime, now))
                newest = std::move(reading);
        });
        if (newest)
            return *newest;
    }
    return CodexError::noData();
}

} // namespace CodexSessionLogs
