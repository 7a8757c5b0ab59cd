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
    // Whether the expansion ran out of its first share: the file is read
    // again, with all its share, behind the files that take less.
    bool outOfTime = false;
    QList<CalendarEvent> events;
    QStringList warnings;
    QString refusal;
};

// A first reading expands at most this many steps of the file's rules: a
// file that needs more is read again behind the others.
constexpr qint64 quickSteps = 20000;

Reading readFile(const QString &path, const QString &calendarId, const QDateTime &from, const QDateTime &to,
                 std::chrono::milliseconds allowed, bool quick)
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
        IcalOccurrences::Limits limits;
        limits.deadline = QDeadlineTimer(allowed);
        if (quick)
            limits.documentSteps = quickSteps;
        reading.events = document.occurrences(from, to, CalendarInfo{calendarId, {}, {}, {}}, limits);
        reading.outOfTime = limits.documentCut && (quick || limits.deadline.hasExpired());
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
        // Needed more than a first reading's share last time: read with
        // the slow ones at once.
        bool slow = false;
    };

    // A file is first read with a small share (steps and time): one that
    // needs more (a calendar made to hold the reader) is read again with
    // the slow ones, and the answer goes without it (with what it gave
    // before); it is announced once read.
    static constexpr std::chrono::milliseconds quickRead{100};
    static constexpr std::chrono::milliseconds fullRead{2000};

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

    // Reads `path` on a reader thread; `mutex` is held.
    void startReading(const std::shared_ptr<Cache> &self, const QString &path, const QString &calendarId,
                      std::chrono::milliseconds allowed)
    {
        File &file = files[path];
        file.reading = true;
        file.late = false;
        const QDateTime readFrom = from;
        const QDateTime readTo = to;
        (allowed < fullRead ? readers : slowReaders)->start(
            [self, path, calendarId, readFrom, readTo, allowed] {
                const Version now = versionOf(path);
                const Reading reading = readFile(path, calendarId, readFrom, readTo, allowed, allowed < fullRead);
                QMutexLocker lock(&self->mutex);
                File &file = self->files[path];
                if (reading.outOfTime && allowed < fullRead) {
                    // Again with all its share, with the slow ones; the
                    // answer waiting for it goes without it.
                    file.slow = true;
                    self->startReading(self, path, calendarId, fullRead);
                    file.late = true;
                    self->settled.wakeAll();
                    return;
                }
                if (allowed < fullRead)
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
            });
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
                // Read for an earlier answer: it announces itself.
                file.late = true;
                continue;
            }
            if (fresh(file, versionOf(path)))
                continue;
            if (file.slow) {
                startReading(self, path, calendarId, fullRead);
                file.late = true;
                continue;
            }
            startReading(self, path, calendarId, quickRead);
            waited.append(path);
        }
        // A first reading has a small share: the answer waits for those,
        // and goes without the files that need more.
        const auto pending = [&] {
            return std::any_of(waited.cbegin(), waited.cend(), [&](const QString &path) {
                const File &file = files[path];
                return file.reading && !file.slow;
            });
        };
        while (pending())
            settled.wait(&mutex);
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
