#include "FolderWatch.h"

#include "shared/Log.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Written in place, created, removed or renamed; the folder itself gone.
constexpr uint32_t watchedEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent)
    , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0) {
        qCWarning(lcServices) << "folders cannot be watched:" << strerror(errno);
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderWatch::setFolders(const QStringList &folders)
{
    if (m_fd < 0)
        return;
    QHash<QString, int> kept;
    for (const QString &folder : folders) {
        if (kept.contains(folder))
            continue;
        if (const auto found = m_watches.constFind(folder); found != m_watches.constEnd()) {
            kept.insert(folder, *found);
            continue;
        }
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), watchedEvents);
        if (wd < 0) {
            qCWarning(lcServices) << "folder cannot be watched:" << folder << strerror(errno);
            continue;
        }
        kept.insert(folder, wd);
        m_folders.insert(wd, folder);
    }
    for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
        if (!kept.contains(it.key()) && m_folders.value(it.value()) == it.key()) {
            inotify_rm_watch(m_fd, it.value());
            m_folders.remove(it.value());
        }
    }
    m_watches = kept;
}

void FolderWatch::readEvents()
{
    // One buffer per turn of the event loop: a sync client's pass gives
    // tens of thousands of events, and the notifier comes back for the rest.
    alignas(inotify_event) char buffer[16 * 1024];
    const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
    if (got <= 0)
        return;
    for (ssize_t at = 0; at < got;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        if (event->mask & IN_IGNORED) {
            // The folder went away: watched again when it is back.
            const QString folder = m_folders.take(event->wd);
            if (m_watches.value(folder) == event->wd)
                m_watches.remove(folder);
        }
    }
    emit changed();
}
