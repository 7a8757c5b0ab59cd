#include "IcsFolderStore.h"

#include "design/Color.h"
#include "services/calendar/IcsDocument.h"
#include "shared/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A calendar file larger than this is not a calendar we should hold in memory.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return {};
    return file.read(maxFileSize);
}

QColor colourOf(const QString &text)
{
    // "#RRGGBB", "#RRGGBBAA" (as calendar servers write it) or a CSS name.
    QString value = text.trimmed();
    if (value.startsWith(u'#') && value.size() == 9)
        value = u'#' + value.mid(7, 2) + value.mid(1, 6);
    QColor colour = QColor::fromString(value);
    return colour.isValid() ? colour : QColor();
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

// Which version of a file was read: a file replaced or written since has
// another one.
struct Version {
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 inode = 0;
    bool operator==(const Version &) const = default;
};

Version versionOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, quint64(info.st_ino)};
}

} // namespace

// What one reading of a file gave; made on a reader thread, touching nothing
// shared.
struct Reading {
    bool good = false;
    QString name;
    QString colour;
    bool expanded = false;
    // Whether the expansion ran out of its share (short of all of it): the
    // file is read again with a larger one, behind the files that take less.
    bool outOfTime = false;
    QList<CalendarEvent> events;
    QStringList warnings;
    QString refusal;
};

// How much of its rules a reading may expand: a first reading very little,
// so that every file gets one soon whatever its neighbours hold; a file that
// needs more is read again with a second share, behind every first reading;
// one that needs more still is read with all its share, one at a time.
enum class Share { First, Second, Full };

struct ShareLimits {
    std::chrono::milliseconds time;
    qint64 steps;
};

ShareLimits limitsOf(Share share)
{
    switch (share) {
    case Share::First:
        return {std::chrono::milliseconds(15), 2000};
    case Share::Second:
        return {std::chrono::milliseconds(100), 20000};
    case Share::Full:
        break;
    }
    return {std::chrono::milliseconds(2000), 0};
}

Reading readFile(const QString &path, const QString &calendarId, const QDateTime &from, const QDateTime &to,
                 Share share)
{
    Reading reading;
    IcsDocument document(readSmall(path));
    reading.refusal = document.refusal();
    if (!document.usable())
        return reading;
    reading.good = true;
    reading.name = document.property("X-WR-CALNAME");
    reading.colour = document.property("COLOR");
    if (reading.colour.isEmpty())
        reading.colour = document.property("X-APPLE-CALENDAR-COLOR");
    if (from.isValid()) {
        const ShareLimits allowed = limitsOf(share);
        IcalOccurrences::Limits limits;
        limits.deadline = QDeadlineTimer(allowed.time);
        if (allowed.steps > 0)
            limits.documentSteps = allowed.steps;
        reading.events = document.occurrences(from, to, CalendarInfo{calendarId, {}, {}, {}}, &limits);
        reading.outOfTime
            = limits.documentCut && (share != Share::Full || limits.deadline.hasExpired());
        reading.expanded = true;
    }
    reading.warnings = document.warnings();
    return reading;
}

struct IcsFolderStore::Cache {
    struct File {
        Version version;
        // The version whose problems were logged, and what was logged, so
        // each is logged once.
        Version reported;
        QStringList warned;
        bool good = false;
        QString name;
        QString colour;
        // The occurrences of [from, to), from the last good version.
        QDateTime from;
        QDateTime to;
        QList<CalendarEvent> events;
        // Being read on a reader thread; whether its result comes after
        // the answer it was read for was given.
        bool reading = false;
        bool late = false;
        // The share it is being read with, and whether that reading has
        // begun: one still waiting for a reader is read for the window
        // asked for when it begins.
        Share share = Share::First;
        bool started = false;
        // Needed more than a first share last time: read with a second
        // share at once.
        bool heavy = false;
        // Needed more than a second share last time: read with the slow
        // ones at once.
        bool slow = false;
    };

    // A file is first read with a small share (steps and time), then, when
    // it needs more, with a second share behind every first reading: the
    // answer waits for those, but never longer than `answerWait`, and goes
    // without the files still being read (with what they gave before);
    // they are announced once read. A file that needs more than a second
    // share (a calendar made to hold the reader) is read with the slow
    // ones, one at a time, and announced once read.
    static constexpr std::chrono::milliseconds answerWait{250};

    QMutex mutex;
    QWaitCondition settled;
    QHash<QString, File> files;
    // The window last asked for; files read by a scan are expanded for it.
    QDateTime from;
    QDateTime to;
    // A result came after its answer was given: the next scan announces it.
    bool lateResults = false;
    // Tells the store (on the main thread) that a late result came.
    std::function<void()> late;
    QThreadPool *readers = nullptr;
    // The files that need all their share, one at a time, so they never
    // take every reader from the others.
    QThreadPool *slowReaders = nullptr;

    bool fresh(const File &file, const Version &now) const
    {
        return now == file.version && (!from.isValid() || (file.from == from && file.to == to));
    }

    // Puts what a reading gave in place; `mutex` is held.
    void apply(const QString &path, File &file, const Version &now, const Reading &reading,
               const QDateTime &readFrom, const QDateTime &readTo)
    {
        const bool sameVersion = now == file.version;
        file.version = now;
        const bool report = !(file.reported == now);
        file.reported = now;
        if (reading.good) {
            file.good = true;
            file.name = reading.name;
            file.colour = reading.colour;
            if (reading.expanded) {
                file.events = reading.events;
                file.from = readFrom;
                file.to = readTo;
            }
            // Some problems show only once a window is read: each is
            // logged once per version of the file.
            for (const QString &line : reading.warnings) {
                if (report || !file.warned.contains(line))
                    qCWarning(lcServices) << "calendar file" << path << line;
            }
            if (report)
                file.warned.clear();
            for (const QString &line : reading.warnings) {
                if (!file.warned.contains(line))
                    file.warned.append(line);
            }
            return;
        }
        if (report && !sameVersion) {
            if (!reading.refusal.isEmpty())
                qCWarning(lcServices) << "calendar file refused:" << path << reading.refusal;
            else if (file.good)
                qCWarning(lcServices) << "calendar file unreadable, its last good version is kept:" << path;
            else
                qCWarning(lcServices) << "calendar file unreadable:" << path;
        }
        // The last good events that still fall in the window.
        if (readFrom.isValid() && (file.from != readFrom || file.to != readTo)) {
            QList<CalendarEvent> kept;
            for (const CalendarEvent &event : std::as_const(file.events)) {
                if (event.start < readTo
                    && (event.end > readFrom || (event.end <= event.start && event.start >= readFrom)))
                    kept.append(event);
            }
            file.events = kept;
            file.from = readFrom;
            file.to = readTo;
        }
    }

    // Reads `path` on a reader thread; `mutex` is held. First shares go
    // before second ones, and large files before small ones.
    void startReading(const std::shared_ptr<Cache> &self, const QString &path, const QString &calendarId,
                      Share share)
    {
        File &file = files[path];
        file.reading = true;
        file.late = false;
        file.share = share;
        file.started = false;
        const auto task = [self, path, calendarId, share] {
            QMutexLocker lock(&self->mutex);
            self->files[path].started = true;
            const QDateTime readFrom = self->from;
            const QDateTime readTo = self->to;
            lock.unlock();
            const Version now = versionOf(path);
            const Reading reading = readFile(path, calendarId, readFrom, readTo, share);
            lock.relock();
            File &file = self->files[path];
            if (reading.outOfTime && share == Share::First) {
                // Again with a second share, behind the first ones; the
                // answer still waits for it, for a while (and when it went
                // without it, the result is announced).
                file.heavy = true;
                const bool late = file.late;
                self->startReading(self, path, calendarId, Share::Second);
                file.late = late;
                return;
            }
            if (reading.outOfTime && share == Share::Second) {
                // Again with all its share, with the slow ones; the
                // answer waiting for it goes without it.
                file.slow = true;
                self->startReading(self, path, calendarId, Share::Full);
                file.late = true;
                self->settled.wakeAll();
                return;
            }
            if (share == Share::First)
                file.heavy = false;
            if (share != Share::Full)
                file.slow = false;
            const bool late = file.late;
            self->apply(path, file, now, reading, readFrom, readTo);
            file.reading = false;
            file.late = false;
            self->settled.wakeAll();
            if (late) {
                self->lateResults = true;
                lock.unlock();
                self->late();
            }
        };
        if (share == Share::Full) {
            slowReaders->start(task);
            return;
        }
        // A file of a heavy user's calendar is a few kilobytes; a large one
        // goes behind them.
        const bool large = versionOf(path).size > 64 * 1024;
        readers->start(task, (share == Share::First ? 2 : 0) - (large ? 1 : 0));
    }

    // Reads the files of `wanted` (path, calendar) that changed since they
    // were last read (or were read for another window), several at once;
    // `mutex` is held.
    void ensure(const std::shared_ptr<Cache> &self, const QList<std::pair<QString, QString>> &wanted)
    {
        QStringList waited;
        for (const auto &[path, calendarId] : wanted) {
            File &file = files[path];
            if (file.reading) {
                // Still waiting for a reader: it reads this window. Read
                // for an earlier answer: it announces itself.
                if (!file.started && file.share != Share::Full)
                    waited.append(path);
                else
                    file.late = true;
                continue;
            }
            if (fresh(file, versionOf(path)))
                continue;
            if (file.slow) {
                startReading(self, path, calendarId, Share::Full);
                file.late = true;
                continue;
            }
            startReading(self, path, calendarId, file.heavy ? Share::Second : Share::First);
            waited.append(path);
        }
        // The answer waits for the first and second shares, for a while,
        // and goes without the files that need more or are not read yet.
        const auto pending = [&](const QString &path) {
            const File &file = files[path];
            return file.reading && file.share != Share::Full;
        };
        const QDeadlineTimer answerBy(answerWait);
        while (std::any_of(waited.cbegin(), waited.cend(), pending) && !answerBy.hasExpired())
            settled.wait(&mutex, answerBy);
        for (const QString &path : std::as_const(waited)) {
            File &file = files[path];
            if (file.reading)
                file.late = true;
        }
    }

    // The files of the folder, calendar by calendar, in name order; the
    // files that changed since the last scan are read. True in `changed`
    // when a file is new, gone or changed, or was read late.
    QList<Entry> scan(const std::shared_ptr<Cache> &self, const QString &folder, bool &changed)
    {
        QList<Entry> entries;
        QSet<QString> present;
        const QDir dir(folder);
        const auto icsFilter = QStringList{u"*.ics"_s, u"*.ICS"_s};
        QMutexLocker lock(&mutex);
        changed = std::exchange(lateResults, false);
        const auto note = [&](const QString &path) {
            present.insert(path);
            const auto known = files.constFind(path);
            if (known == files.constEnd() || !(known->version == versionOf(path)))
                changed = true;
        };
        QList<std::pair<QString, QString>> wanted;
        for (const QFileInfo &info : dir.entryInfoList(icsFilter, QDir::Files | QDir::Readable, QDir::Name)) {
            Entry entry;
            entry.info.id = info.fileName();
            const QString path = info.absoluteFilePath();
            entry.files = {path};
            note(path);
            wanted.append({path, entry.info.id});
            entry.info.source = IcsFolderStore::sourceTitle();
            entries.append(entry);
        }
        for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
            Entry entry;
            entry.info.id = sub.fileName() + u'/';
            const QDir inside(sub.absoluteFilePath());
            for (const QFileInfo &info : inside.entryInfoList(icsFilter, QDir::Files | QDir::Readable, QDir::Name)) {
                const QString path = info.absoluteFilePath();
                entry.files.append(path);
                note(path);
                if (from.isValid())
                    wanted.append({path, entry.info.id});
            }
            const QString name = firstLine(inside.filePath(u"displayname"_s));
            entry.info.title = name.isEmpty() ? sub.fileName() : name;
            entry.info.color = colourOf(firstLine(inside.filePath(u"color"_s)));
            entry.info.source = IcsFolderStore::sourceTitle();
            entries.append(entry);
        }
        ensure(self, wanted);
        // A file's title and colour are its own, once it has been read.
        for (Entry &entry : entries) {
            if (entry.info.id.endsWith(u'/'))
                continue;
            const File &read = files[entry.files.constFirst()];
            entry.info.title = read.name.isEmpty() ? QFileInfo(entry.files.constFirst()).completeBaseName() : read.name;
            entry.info.color = colourOf(read.colour);
        }
        for (auto it = files.begin(); it != files.end();) {
            if (present.contains(it.key()) || it->reading) {
                ++it;
            } else {
                it = files.erase(it);
                changed = true;
            }
        }
        return entries;
    }

    // The occurrences of `entries` in [from, to).
    QList<CalendarEvent> read(const std::shared_ptr<Cache> &self, const QList<Entry> &entries,
                              const QDateTime &windowFrom, const QDateTime &windowTo)
    {
        QMutexLocker lock(&mutex);
        from = windowFrom;
        to = windowTo;
        QList<std::pair<QString, QString>> wanted;
        for (const Entry &entry : entries) {
            for (const QString &path : entry.files)
                wanted.append({path, entry.info.id});
        }
        ensure(self, wanted);
        QList<CalendarEvent> events;
        for (const Entry &entry : entries) {
            const QColor colour = entry.info.color.isValid() ? entry.info.color : Color::systemRedDark();
            for (const QString &path : entry.files) {
                const File &file = files[path];
                for (CalendarEvent event : file.events) {
                    // A file still being read for this window gives what
                    // it gave before, inside the window.
                    if (file.from != from
                        && !(event.start < to && (event.end > from || (event.end <= event.start && event.start >= from))))
                        continue;
                    event.color = colour;
                    event.calendarTitle = entry.info.title;
                    events.append(event);
                }
            }
        }
        return events;
    }
};

IcsFolderStore::IcsFolderStore(QString folder, QObject *parent)
    : CalendarStore(parent)
    , m_folder(std::move(folder))
    , m_watch(this)
    , m_cache(std::make_shared<Cache>())
{
    m_worker.setMaxThreadCount(1);
    m_readers.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    m_slowReaders.setMaxThreadCount(1);
    m_cache->readers = &m_readers;
    m_cache->slowReaders = &m_slowReaders;
    m_cache->late = [this] { QMetaObject::invokeMethod(this, &IcsFolderStore::lateRead, Qt::QueuedConnection); };
    connect(&m_watch, &FolderWatch::changed, this, &IcsFolderStore::changeSeen);
}

IcsFolderStore::~IcsFolderStore()
{
    MainQueue::shared().cancel(m_pendingScan);
    m_worker.waitForDone();
    m_readers.waitForDone();
    m_slowReaders.waitForDone();
}

QString IcsFolderStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvo/calendars"_s;
}

QString IcsFolderStore::sourceTitle()
{
    return u"Fichiers iCalendar"_s;
}

void IcsFolderStore::open()
{
    if (m_opened)
        return;
    m_opened = true;
    scan();
}

void IcsFolderStore::retry()
{
    scan();
}

QList<CalendarInfo> IcsFolderStore::calendars() const
{
    QList<CalendarInfo> infos;
    infos.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        infos.append(entry.info);
    return infos;
}

void IcsFolderStore::scan()
{
    // The folder is ours to create, readable by the user only.
    QDir().mkpath(m_folder);
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const bool readable = QFileInfo(m_folder).isDir() && QDir(m_folder).isReadable();
    const QString folder = m_folder;
    m_worker.start([this, folder, readable, cache = m_cache] {
        bool changed = false;
        const QList<Entry> entries = readable ? cache->scan(cache, folder, changed) : QList<Entry>();
        QMetaObject::invokeMethod(
            this, [this, entries, readable, changed] { scanned(entries, readable, changed); },
            Qt::QueuedConnection);
    });
}

void IcsFolderStore::scanned(const QList<Entry> &entries, bool readable, bool filesChanged)
{
    const Status status = readable ? Status::Reachable : Status::Unreachable;
    if (!readable && m_status != status)
        qCWarning(lcServices) << "calendar folder cannot be read:" << m_folder;

    QStringList folders;
    if (readable) {
        folders.append(m_folder);
        for (const Entry &entry : entries) {
            if (entry.info.id.endsWith(u'/'))
                folders.append(QDir(m_folder).filePath(entry.info.id.chopped(1)));
        }
    }
    m_watch.setFolders(folders);

    const bool changed = filesChanged || status != m_status || entries != m_entries;
    m_entries = entries;
    m_status = status;
    if (changed)
        emit this->changed();
}

void IcsFolderStore::lateRead()
{
    // Files read late come one after the other: announced together, soon.
    if (m_pendingScan)
        return;
    m_pendingScan = MainQueue::shared().schedule(50ms, [this] {
        m_pendingScan = 0;
        scan();
    });
}

void IcsFolderStore::changeSeen()
{
    // Writers touch several files in a row: read the folder once they are done.
    MainQueue::shared().cancel(m_pendingScan);
    m_pendingScan = MainQueue::shared().schedule(300ms, [this] {
        m_pendingScan = 0;
        scan();
    });
}

void IcsFolderStore::fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                                      Occurrences done)
{
    QList<Entry> wanted;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (calendarIds.contains(entry.info.id))
            wanted.append(entry);
    }
    if (m_status != Status::Reachable || wanted.isEmpty()) {
        done({});
        return;
    }
    m_worker.start([this, wanted, from, to, done = std::move(done), cache = m_cache] {
        const QList<CalendarEvent> events = cache->read(cache, wanted, from, to);
        QMetaObject::invokeMethod(this, [events, done] { done(events); }, Qt::QueuedConnection);
    });
}
