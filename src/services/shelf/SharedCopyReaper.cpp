#include "SharedCopyReaper.h"

#include "services/shelf/ShelfFiles.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

SharedCopyReaper::SharedCopyReaper(QObject *parent)
    : QObject(parent)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        auto *notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SharedCopyReaper::readEvents);
    }
}

SharedCopyReaper::~SharedCopyReaper()
{
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        MainQueue::shared().cancel(it->timeout);
        ShelfFiles::deleteIfOwned(it->path);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

int SharedCopyReaper::watchOf(const QString &path) const
{
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        if (it->path == path)
            return it.key();
    }
    return 0;
}

void SharedCopyReaper::watch(const QString &path)
{
    if (!ShelfFiles::isOwnedCopy(path) || watchOf(path) != 0)
        return;
    int watch = -1;
    if (m_fd >= 0)
        watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE | IN_DELETE_SELF | IN_MOVE_SELF);
    if (watch < 0)
        watch = m_nextUnwatched--; // only the time-out will reap it
    m_waiting.insert(watch, Waiting{path});
}

void SharedCopyReaper::shareDone(const QString &path, bool sent)
{
    const int watch = watchOf(path);
    if (watch == 0) {
        if (!sent && ShelfFiles::deleteIfOwned(path))
            emit reaped(path);
        return;
    }
    Waiting &waiting = m_waiting[watch];
    waiting.shareOver = true;
    if (!sent || waiting.read) {
        finish(watch, true);
        return;
    }
    QPointer<SharedCopyReaper> self(this);
    waiting.timeout = MainQueue::shared().schedule(timeout, [self, watch] {
        if (self)
            self->finish(watch, true);
    });
}

void SharedCopyReaper::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event)) + event->len;
            const auto found = m_waiting.find(event->wd);
            if (found == m_waiting.end())
                continue;
            // A file moved or deleted by someone else is no longer ours to
            // delete.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                finish(event->wd, false);
            } else if (event->mask & IN_CLOSE_NOWRITE) {
                found->read = true;
                if (found->shareOver)
                    finish(event->wd, true);
            }
        }
    }
}

void SharedCopyReaper::finish(int watch, bool reap)
{
    const auto found = m_waiting.find(watch);
    if (found == m_waiting.end())
        return;
    const Waiting waiting = *found;
    m_waiting.erase(found);
    MainQueue::shared().cancel(waiting.timeout);
    if (watch >= 0 && m_fd >= 0)
        inotify_rm_watch(m_fd, watch);
    if (reap && ShelfFiles::deleteIfOwned(waiting.path))
        emit reaped(waiting.path);
}
