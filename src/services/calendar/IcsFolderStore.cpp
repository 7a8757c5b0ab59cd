#include "IcsFolderStore.h"

#include "design/Color.h"
#include "services/calendar/IcsDocument.h"
#include "shared/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

struct IcsFolderStore::Cache {
    struct File {
        Version version;
        // The version whose problems were logged, and what was logged, so
        // each is logged once.
        Version reported;
        QString warned;
        bool good = false;
        QString name;
        QString colour;
        // The occurrences of [from, to), from the last good version.
        QDateTime from;
        QDateTime to;
        QList<CalendarEvent> events;
    };

    QHash<QString, File> files;
    // The window last asked for; files read by a scan are expanded for it.
    QDateTime from;
    QDateTime to;

    // `path` as it is now, read again only when it changed (or the window
    // did). `calendarId` names the calendar in identifiers made for events
    // that have none.
    const File &file(const QString &path, const QString &calendarId)
    {
        File &file = files[path];
        const Version now = versionOf(path);
        const bool windowKnown = from.isValid();
        if (now == file.version && (!windowKnown || (file.from == from && file.to == to)))
            return file;
        const bool sameVersion = now == file.version;
        file.version = now;
        IcsDocument document(readSmall(path));
        const bool report = !(file.reported == now);
        file.reported = now;
        if (document.usable()) {
            file.good = true;
            file.name = document.property("X-WR-CALNAME");
            file.colour = document.property("COLOR");
            if (file.colour.isEmpty())
                file.colour = document.property("X-APPLE-CALENDAR-COLOR");
            if (windowKnown) {
                file.events = document.occurrences(from, to, CalendarInfo{calendarId, {}, {}, {}});
                file.from = from;
                file.to = to;
            }
            // Some problems show only once a window is read: each is
            // logged once per version of the file.
            if ((report || file.warned != document.warning()) && !document.warning().isEmpty())
                qCWarning(lcServices) << "calendar file" << path << document.warning();
            if (report || !document.warning().isEmpty())
                file.warned = document.warning();
            return file;
        }
        if (report && !sameVersion) {
            if (!document.refusal().isEmpty())
                qCWarning(lcServices) << "calendar file refused:" << path << document.refusal();
            else if (file.good)
                qCWarning(lcServices) << "calendar file unreadable, its last good version is kept:" << path;
            else
                qCWarning(lcServices) << "calendar file unreadable:" << path;
        }
        // The last good events that still fall in the window.
        if (windowKnown && (file.from != from || file.to != to)) {
            QList<CalendarEvent> kept;
            for (const CalendarEvent &event : std::as_const(file.events)) {
                if (event.start < to && (event.end > from || (event.end <= event.start && event.start >= from)))
                    kept.append(event);
            }
            file.events = kept;
            file.from = from;
            file.to = to;
        }
        return file;
    }

    // The files of the folder, calendar by calendar, in name order; the
    // files that changed since the last scan are read. True in `changed`
    // when a file is new, gone or changed.
    QList<Entry> scan(const QString &folder, bool &changed)
    {
        QList<Entry> entries;
        QSet<QString> present;
        const QDir dir(folder);
        const auto icsFilter = QStringList{u"*.ics"_s, u"*.ICS"_s};
        const auto note = [&](const QString &path) {
            present.insert(path);
            const auto known = files.constFind(path);
            if (known == files.constEnd() || !(known->version == versionOf(path)))
                changed = true;
        };
        for (const QFileInfo &info : dir.entryInfoList(icsFilter, QDir::Files | QDir::Readable, QDir::Name)) {
            Entry entry;
            entry.info.id = info.fileName();
            const QString path = info.absoluteFilePath();
            entry.files = {path};
            note(path);
            const File &read = file(path, entry.info.id);
            entry.info.title = read.name.isEmpty() ? info.completeBaseName() : read.name;
            entry.info.color = colourOf(read.colour);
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
                    file(path, entry.info.id);
            }
            const QString name = firstLine(inside.filePath(u"displayname"_s));
            entry.info.title = name.isEmpty() ? sub.fileName() : name;
            entry.info.color = colourOf(firstLine(inside.filePath(u"color"_s)));
            entry.info.source = IcsFolderStore::sourceTitle();
            entries.append(entry);
        }
        for (auto it = files.begin(); it != files.end();) {
            if (present.contains(it.key())) {
                ++it;
            } else {
                it = files.erase(it);
                changed = true;
            }
        }
        return entries;
    }

    // The occurrences of `entries` in [from, to).
    QList<CalendarEvent> read(const QList<Entry> &entries, const QDateTime &windowFrom, const QDateTime &windowTo)
    {
        from = windowFrom;
        to = windowTo;
        QList<CalendarEvent> events;
        for (const Entry &entry : entries) {
            const QColor colour = entry.info.color.isValid() ? entry.info.color : Color::systemRedDark();
            for (const QString &path : entry.files) {
                for (CalendarEvent event : file(path, entry.info.id).events) {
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
    connect(&m_watch, &FolderWatch::changed, this, &IcsFolderStore::changeSeen);
}

IcsFolderStore::~IcsFolderStore()
{
    MainQueue::shared().cancel(m_pendingScan);
    m_worker.waitForDone();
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
        const QList<Entry> entries = readable ? cache->scan(folder, changed) : QList<Entry>();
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
        const QList<CalendarEvent> events = cache->read(wanted, from, to);
        QMetaObject::invokeMethod(this, [events, done] { done(events); }, Qt::QueuedConnection);
    });
}
