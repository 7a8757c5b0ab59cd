#include "IcsFolderStore.h"

#include "services/calendar/IcalOccurrences.h"
#include "shared/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <libical/ical.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A calendar file larger than this is not a calendar we should hold in memory.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (file.size() > maxFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxFileSize);
}

// A parsed iCalendar text, freed with the object.
struct Parsed {
    explicit Parsed(const QByteArray &text)
        : root(text.isEmpty() ? nullptr : icalparser_parse_string(text.constData()))
    {
    }
    ~Parsed()
    {
        if (root)
            icalcomponent_free(root);
    }
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;

    // A VCALENDAR or a lone VEVENT; anything else is not a calendar.
    bool usable() const
    {
        if (!root)
            return false;
        const icalcomponent_kind kind = icalcomponent_isa(root);
        return kind == ICAL_VCALENDAR_COMPONENT || kind == ICAL_VEVENT_COMPONENT;
    }

    icalcomponent *root;
};

// A property of the VCALENDAR that libical keeps as an X or IANA property.
QString calendarProperty(icalcomponent *root, const char *name)
{
    if (!root)
        return {};
    for (icalproperty *property = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY)) {
        const char *propertyName = icalproperty_get_property_name(property);
        if (propertyName && qstricmp(propertyName, name) == 0) {
            const char *value = icalproperty_get_value_as_string(property);
            return value ? QString::fromUtf8(value).trimmed() : QString();
        }
    }
    return {};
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
    const QByteArray text = readSmall(path);
    return QString::fromUtf8(text.left(text.indexOf('\n'))).trimmed();
}

// The files of the folder, calendar by calendar, in name order. Runs on the
// worker.
QList<IcsFolderStore::Entry> scanFolder(const QString &folder)
{
    QList<IcsFolderStore::Entry> entries;
    const QDir dir(folder);
    const auto icsFilter = QStringList{u"*.ics"_s, u"*.ICS"_s};
    for (const QFileInfo &file : dir.entryInfoList(icsFilter, QDir::Files | QDir::Readable, QDir::Name)) {
        IcsFolderStore::Entry entry;
        entry.info.id = file.fileName();
        entry.files = {file.absoluteFilePath()};
        const Parsed parsed(readSmall(file.absoluteFilePath()));
        const QString name = calendarProperty(parsed.root, "X-WR-CALNAME");
        entry.info.title = name.isEmpty() ? file.completeBaseName() : name;
        QString colour = calendarProperty(parsed.root, "COLOR");
        if (colour.isEmpty())
            colour = calendarProperty(parsed.root, "X-APPLE-CALENDAR-COLOR");
        entry.info.color = colourOf(colour);
        entry.info.source = IcsFolderStore::sourceTitle();
        entries.append(entry);
    }
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
        IcsFolderStore::Entry entry;
        entry.info.id = sub.fileName() + u'/';
        const QDir inside(sub.absoluteFilePath());
        for (const QFileInfo &file : inside.entryInfoList(icsFilter, QDir::Files | QDir::Readable, QDir::Name))
            entry.files.append(file.absoluteFilePath());
        const QString name = firstLine(inside.filePath(u"displayname"_s));
        entry.info.title = name.isEmpty() ? sub.fileName() : name;
        entry.info.color = colourOf(firstLine(inside.filePath(u"color"_s)));
        entry.info.source = IcsFolderStore::sourceTitle();
        entries.append(entry);
    }
    return entries;
}

// The occurrences of `entries` in the window. Runs on the worker.
QList<CalendarEvent> readEntries(const QList<IcsFolderStore::Entry> &entries, const QDateTime &from,
                                 const QDateTime &to, IcsFolderStore::LastGood &lastGood)
{
    QList<CalendarEvent> events;
    for (const IcsFolderStore::Entry &entry : entries) {
        for (const QString &path : entry.files) {
            QByteArray text = readSmall(path);
            auto parsed = std::make_unique<Parsed>(text);
            {
                QMutexLocker lock(&lastGood.mutex);
                if (parsed->usable()) {
                    lastGood.texts.insert(path, text);
                } else if (const auto kept = lastGood.texts.constFind(path); kept != lastGood.texts.constEnd()) {
                    qCWarning(lcServices) << "calendar file unreadable, its last good version is kept:" << path;
                    parsed = std::make_unique<Parsed>(*kept);
                } else {
                    qCWarning(lcServices) << "calendar file unreadable:" << path;
                }
            }
            if (parsed->usable())
                events += IcalOccurrences::inWindow(parsed->root, from, to, entry.info);
        }
    }
    return events;
}

} // namespace

IcsFolderStore::IcsFolderStore(QString folder, QObject *parent)
    : CalendarStore(parent)
    , m_folder(std::move(folder))
{
    m_worker.setMaxThreadCount(1);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &IcsFolderStore::changeSeen);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &IcsFolderStore::changeSeen);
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
    m_worker.start([this, folder, readable] {
        const QList<Entry> entries = readable ? scanFolder(folder) : QList<Entry>();
        QMetaObject::invokeMethod(this, [this, entries, readable] { scanned(entries, readable); },
                                  Qt::QueuedConnection);
    });
}

void IcsFolderStore::scanned(const QList<Entry> &entries, bool readable)
{
    if (!readable)
        qCWarning(lcServices) << "calendar folder cannot be read:" << m_folder;
    m_entries = entries;

    QStringList watched{m_folder};
    for (const Entry &entry : entries) {
        if (entry.info.id.endsWith(u'/'))
            watched.append(QDir(m_folder).filePath(entry.info.id.chopped(1)));
        watched += entry.files;
    }
    const QStringList old = m_watcher.files() + m_watcher.directories();
    if (!old.isEmpty())
        m_watcher.removePaths(old);
    if (readable)
        m_watcher.addPaths(watched);

    m_status = readable ? Status::Reachable : Status::Unreachable;
    emit changed();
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
    m_worker.start([this, wanted, from, to, done = std::move(done), lastGood = m_lastGood] {
        const QList<CalendarEvent> events = readEntries(wanted, from, to, *lastGood);
        QMetaObject::invokeMethod(this, [events, done] { done(events); }, Qt::QueuedConnection);
    });
}
