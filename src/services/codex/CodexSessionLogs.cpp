#include "CodexSessionLogs.h"

#include "services/usage/RegularFile.h"
#include "services/codex/CodexParsers.h"
#include "shared/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <zstd.h>

#include <sys/stat.h>

#include <ctime>
#include <memory>

namespace {

// The processor time this thread has used.
std::chrono::milliseconds threadCpu()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::milliseconds(qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000);
}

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
                if (m_carry.size() + part.size() > CodexSessionLogs::maxLineBytes) {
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
    if (size > CodexSessionLogs::maxFileBytes) {
        if (!file.seek(size - CodexSessionLogs::maxFileBytes - 1))
            return false;
        skipFirstLine = true;
    }
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 left = std::min(size, CodexSessionLogs::maxFileBytes + 1);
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

bool readZstd(QFile &file, LineSplitter &splitter, std::chrono::milliseconds decodeCpu)
{
    std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), &ZSTD_freeDStream);
    if (!stream)
        return false;
    ZSTD_initDStream(stream.get());
    QByteArray in(qsizetype(ZSTD_DStreamInSize()), Qt::Uninitialized);
    QByteArray out(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    // The newest records are at the end: the whole stream is decoded,
    // whatever it expands to, within a bound of processor time (a small
    // file may expand without end). Memory stays one line and two buffers.
    const std::chrono::milliseconds deadline = threadCpu() + decodeCpu;
    int rounds = 0;
    for (;;) {
        const qint64 got = file.read(in.data(), in.size());
        if (got <= 0)
            return true; // end of file, or a read error: keep what was read
        ZSTD_inBuffer input{in.constData(), size_t(got), 0};
        // Until the input is used up and the decoder has nothing left in
        // hand (a full output buffer may leave some).
        bool full = true;
        while (input.pos < input.size || full) {
            ZSTD_outBuffer output{out.data(), size_t(out.size()), 0};
            const size_t status = ZSTD_decompressStream(stream.get(), &output, &input);
            if (ZSTD_isError(status))
                return true; // damaged: whatever was decoded is used
            splitter.feed(QByteArrayView(out.constData(), qsizetype(output.pos)));
            full = output.pos == output.size;
            // The clock is asked every few megabytes.
            if (++rounds % 32 == 0 && threadCpu() > deadline)
                return true;
        }
    }
}

QByteArray identityOf(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QByteArray::number(qint64(status.st_dev)) + ':' + QByteArray::number(qint64(status.st_ino)) + ':'
           + QByteArray::number(qint64(status.st_size)) + ':' + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.'
           + QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(status.st_ctim.tv_sec))
           + '.' + QByteArray::number(qint64(status.st_ctim.tv_nsec));
}

} // namespace

CodexSessionLogs::CodexSessionLogs()
    : CodexSessionLogs(Limits{})
{
}

CodexSessionLogs::CodexSessionLogs(Limits limits)
    : m_limits(limits)
{
}

CodexSessionLogs::~CodexSessionLogs() = default;

QStringList CodexSessionLogs::newestRolloutFiles(const QString &home, int limit)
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

bool CodexSessionLogs::forEachLine(const QString &path, const std::function<void(QByteArrayView)> &line) const
{
    const bool compressed = QFileInfo(path).suffix() == u"zst";
    if (compressed && !m_limits.decompressor)
        return false;
    QFile file;
    if (!RegularFile::open(file, path))
        return false;
    LineSplitter splitter(line);
    const bool read = compressed ? readZstd(file, splitter, m_limits.decodeCpu) : readPlain(file, splitter);
    splitter.finish();
    return read;
}

std::variant<CodexUsage, CodexError> CodexSessionLogs::readLocalLogs(const QString &home)
{
    const QStringList files = newestRolloutFiles(home, fileLimit);
    for (const QString &path : files) {
        const bool compressed = QFileInfo(path).suffix() == u"zst";
        const QByteArray identity = compressed && m_limits.decompressor ? identityOf(path) : QByteArray();
        if (!identity.isEmpty()) {
            const QMutexLocker lock(&m_mutex);
            const auto known = m_decoded.constFind(path);
            if (known != m_decoded.cend() && known->identity == identity) {
                if (known->newest)
                    return *known->newest;
                continue;
            }
        }
        const QDateTime modified = QFileInfo(path).lastModified();
        const QDateTime fileTime = modified.isValid() ? modified.toUTC() : QDateTime();
        const QDateTime now = Clock::shared().now();
        // Lines come in file order: the last reading found is the newest.
        std::optional<CodexUsage> newest;
        const bool read = forEachLine(path, [&](QByteArrayView text) {
            if (auto reading = CodexParsers::parseLogLine(text, fileTime, now))
                newest = std::move(reading);
        });
        if (read && !identity.isEmpty() && identity == identityOf(path)) {
            const QMutexLocker lock(&m_mutex);
            // Only the logs of the latest look are kept.
            if (m_decoded.size() >= 4 * fileLimit)
                m_decoded.clear();
            m_decoded.insert(path, Decoded{identity, newest});
        }
        if (newest)
            return *newest;
    }
    return CodexError::noData();
}
