#include "NotificationRecorder.h"

#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationStore.h"
#include "services/slack/NotifyCall.h"
#include "services/slack/SlackPlatform.h"
#include "shared/Log.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <dbus/dbus.h>
#include <deque>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using Entry = NotificationStore::Entry;

// Records past the store's age bound go at this pace while recording.
constexpr auto pruneEvery = 1h;
constexpr auto firstRetry = 100ms;
constexpr auto longestRetry = 2s;

qsizetype sizeOf(const Entry &entry)
{
    return 64 + 2 * (entry.bundleID.size() + entry.title.size() + entry.subtitle.size() + entry.body.size());
}

// A private connection to the session bus that has become a monitor of
// Notify calls, with its socket; null when the bus is absent or says no.
// `told` (when there is one) hears whether the bus accepted.
DBusConnection *becomeMonitor(int *fd, NotificationDatabase *told)
{
    const auto tell = [told](bool accepted) {
        if (told)
            told->setMonitorAccepted(accepted);
    };
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        qCInfo(lcServices).noquote() << u"notifications non enregistrées : pas de bus de session"_s;
        dbus_error_free(&error);
        tell(false);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, false);
    const auto drop = [&] {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    };

    DBusMessage *call = dbus_message_new_method_call(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    const char *rule = "type='method_call',interface='org.freedesktop.Notifications',member='Notify'";
    const char **rules = &rule;
    dbus_uint32_t flags = 0;
    dbus_message_append_args(
        call, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &rules, 1, DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, call, 5000, &error);
    dbus_message_unref(call);
    if (!reply) {
        qCInfo(lcServices).noquote() << u"notifications non enregistrées : le bus refuse la surveillance ("_s
                + QString::fromUtf8(error.name ? error.name : "") + u')';
        dbus_error_free(&error);
        tell(false);
        return drop();
    }
    dbus_message_unref(reply);
    if (!dbus_connection_get_unix_fd(connection, fd) && !dbus_connection_get_socket(connection, fd))
        return drop();
    tell(true);
    return connection;
}

} // namespace

NotificationRecorder::NotificationRecorder(std::shared_ptr<NotificationDatabase> database)
    : NotificationRecorder(Options {.path = NotificationDatabase::defaultPath(),
                                    .root = NotificationDatabase::container(),
                                    .database = std::move(database)})
{
}

NotificationRecorder::NotificationRecorder(Options options)
    : m_options(std::move(options))
{
}

NotificationRecorder::~NotificationRecorder()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard locker(m_mutex);
            m_quit = true;
        }
        wake();
        m_thread.join();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool NotificationRecorder::isSlack(const QString &appName, const QString &desktopEntry)
{
    if (appName.compare(u"Slack"_s, Qt::CaseInsensitive) == 0)
        return true;
    QString entry = desktopEntry;
    if (entry.endsWith(u".desktop"_s))
        entry.chop(8);
    for (QString id : SlackPlatform::desktopIds()) {
        id.chop(8);
        if (entry == id)
            return true;
    }
    return false;
}

void NotificationRecorder::wake()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0)
        while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
}

void NotificationRecorder::setRecording(bool on)
{
    {
        std::lock_guard locker(m_mutex);
        if (m_want == on)
            return;
        m_want = on;
    }
    if (!m_thread.joinable()) {
        if (!on)
            return;
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wakeFd < 0) {
            // Without a way to wake it, the thread could not be stopped.
            qCWarning(lcServices).noquote() << u"notifications non enregistrées : eventfd impossible"_s;
            return;
        }
        // A thread of its own, not a pool: its loop blocks in poll() on the
        // monitor connection for as long as recording is on.
        m_thread = std::thread([this] { run(); });
        return;
    }
    wake();
}

void NotificationRecorder::erase()
{
    if (!m_thread.joinable()) {
        // Nothing has the store open.
        NotificationStore::erase(m_options.path);
        return;
    }
    {
        std::lock_guard locker(m_mutex);
        ++m_eraseRequests;
    }
    wake();
}

// The recorder's thread: its store, its monitor and what waits for the
// store, one turn of the loop at a time.
class NotificationRecorder::Loop
{
public:
    explicit Loop(NotificationRecorder &owner)
        : m_owner(owner)
        , m_store(owner.m_options.path, owner.m_options.root)
    {
        m_store.setBusyTimeout(owner.m_options.busyTimeout);
    }

    // Follows the owner's requests, records what the bus brought, writes
    // and prunes when due, then sleeps until something happens. False once
    // the owner asks to quit.
    bool turn()
    {
        const Requests asked = requests();
        if (!asked.want) {
            closeBus();
            m_refused = false;
        }
        if (asked.eraseRequests != m_erased)
            erase(asked.eraseRequests);
        if (asked.quit)
            return false;
        if (asked.want && !m_bus && !m_refused)
            openMonitor();
        const bool arrived = readBus();
        keepStore(arrived);
        sleep();
        return true;
    }

    // Closes the monitor and writes what still waits, waiting at most a
    // second for the store.
    void finish()
    {
        closeBus();
        if (!m_pending.empty()) {
            m_store.setBusyTimeout(1000);
            const QList<Entry> batch(m_pending.begin(), m_pending.end());
            if (m_store.append(batch, NotificationStore::now()) != NotificationStore::Result::Done)
                qCWarning(lcServices).noquote() << u"%1 notification(s) Slack perdue(s) à l'arrêt : la base reste "
                                                   u"inaccessible"_s.arg(batch.size());
        }
        m_store.close();
    }

private:
    struct Requests {
        bool want = false;
        bool quit = false;
        int eraseRequests = 0;
    };

    Requests requests() const
    {
        std::lock_guard locker(m_owner.m_mutex);
        return {m_owner.m_want, m_owner.m_quit, m_owner.m_eraseRequests};
    }

    // Drops what waits and removes the store; a monitor still watching
    // records into a new one.
    void erase(int eraseRequests)
    {
        m_erased = eraseRequests;
        clearPending();
        m_store.close();
        NotificationStore::erase(m_owner.m_options.path);
        if (m_bus)
            m_store.open(NotificationStore::now());
    }

    void openMonitor()
    {
        m_bus = becomeMonitor(&m_busFd, m_owner.m_options.database.get());
        m_refused = !m_bus;
        if (!m_bus)
            return;
        // The store exists from the start, so that an empty one reads as
        // "nothing yet" rather than as no access.
        m_store.open(NotificationStore::now());
        m_pruneAt = Clock::now() + pruneEvery;
        m_owner.m_monitoring = true;
    }

    // Reads what the socket holds without blocking, then takes every whole
    // message read so far. Whether a notification of Slack arrived.
    bool readBus()
    {
        if (!m_bus)
            return false;
        bool arrived = false;
        const bool open = dbus_connection_read_write(m_bus, 0);
        while (DBusMessage *message = dbus_connection_pop_message(m_bus)) {
            const std::optional<NotifyCall> call = NotifyCall::fromMessage(message);
            dbus_message_unref(message);
            if (call && isSlack(call->appName, call->desktopEntry)) {
                enqueue(Entry {
                    SlackPlatform::bundleID(), call->summary, QString(), call->body, NotificationStore::now()});
                arrived = true;
            }
        }
        if (!open || !dbus_connection_get_is_connected(m_bus)) {
            qCInfo(lcServices).noquote() << u"notifications non enregistrées : le bus de session est parti"_s;
            closeBus();
            m_refused = true;
        }
        return arrived;
    }

    // Writes what waits when due (a write that waits is tried again at its
    // time, not at each message), prunes hourly, and lets the store go when
    // nothing needs it.
    void keepStore(bool arrived)
    {
        const Clock::time_point now = Clock::now();
        if (!m_pending.empty() && ((arrived && m_retryAt == Clock::time_point::max()) || now >= m_retryAt))
            flush(now);
        if (m_bus && now >= m_pruneAt) {
            m_store.prune(NotificationStore::now());
            m_pruneAt = now + pruneEvery;
        }
        if (!m_bus && m_pending.empty() && m_store.isOpen())
            m_store.close();
    }

    // Sleeps until a message, a request of the owner, or the next retry or
    // pruning.
    void sleep()
    {
        const Clock::time_point until = std::min(m_pending.empty() ? Clock::time_point::max() : m_retryAt,
                                                 m_bus ? m_pruneAt : Clock::time_point::max());
        int timeout = -1;
        if (until != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            timeout = int(std::clamp<long long>(left, 0, INT_MAX));
        }
        pollfd fds[2] = {{m_owner.m_wakeFd, POLLIN, 0}, {m_busFd, POLLIN, 0}};
        if (::poll(fds, m_bus ? 2 : 1, timeout) > 0 && (fds[0].revents & POLLIN)) {
            uint64_t count = 0;
            while (::read(m_owner.m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) { }
        }
    }

    void closeBus()
    {
        if (!m_bus)
            return;
        dbus_connection_close(m_bus);
        dbus_connection_unref(m_bus);
        m_bus = nullptr;
        m_busFd = -1;
        m_pruneAt = Clock::time_point::max();
        m_owner.m_monitoring = false;
    }

    void clearPending()
    {
        m_pending.clear();
        m_pendingBytes = 0;
        m_retryAt = Clock::time_point::max();
        m_backoff = Clock::duration::zero();
        m_waitLogged = m_dropLogged = false;
        m_owner.m_waiting = 0;
    }

    // Past the queue's bounds, the oldest go.
    void enqueue(Entry entry)
    {
        m_pendingBytes += sizeOf(entry);
        m_pending.push_back(std::move(entry));
        while (qsizetype(m_pending.size()) > m_owner.m_options.queueLimit
               || (m_pendingBytes > m_owner.m_options.queueBytes && m_pending.size() > 1)) {
            m_pendingBytes -= sizeOf(m_pending.front());
            m_pending.pop_front();
            ++m_owner.m_dropped;
            if (!m_dropLogged)
                qCWarning(lcServices).noquote()
                    << u"trop de notifications Slack en attente de la base : les plus anciennes sont perdues"_s;
            m_dropLogged = true;
        }
        m_owner.m_waiting = int(m_pending.size());
    }

    // Writes what waits; refused, tries again later, waiting twice as long
    // each time up to longestRetry.
    void flush(Clock::time_point now)
    {
        const QList<Entry> batch(m_pending.begin(), m_pending.end());
        if (m_store.append(batch, NotificationStore::now()) == NotificationStore::Result::Done) {
            if (m_waitLogged)
                qCInfo(lcServices).noquote()
                    << u"%1 notification(s) Slack enregistrée(s) après attente"_s.arg(batch.size());
            clearPending();
            return;
        }
        m_backoff = m_backoff == Clock::duration::zero() ? Clock::duration(firstRetry)
                                                         : std::min<Clock::duration>(m_backoff * 2, longestRetry);
        m_retryAt = now + m_backoff;
        if (!m_waitLogged)
            qCInfo(lcServices).noquote() << u"base des notifications occupée ou inaccessible : les notifications "
                                            u"Slack attendent"_s;
        m_waitLogged = true;
    }

    NotificationRecorder &m_owner;
    NotificationStore m_store;
    DBusConnection *m_bus = nullptr;
    int m_busFd = -1;
    // The bus said no, or went away: not asked again until recording is
    // turned off and on.
    bool m_refused = false;
    std::deque<Entry> m_pending;
    qsizetype m_pendingBytes = 0;
    int m_erased = 0;
    Clock::time_point m_retryAt = Clock::time_point::max();
    Clock::duration m_backoff = Clock::duration::zero();
    Clock::time_point m_pruneAt = Clock::time_point::max();
    bool m_waitLogged = false;
    bool m_dropLogged = false;
};

void NotificationRecorder::run()
{
    pthread_setname_np(pthread_self(), "slack-recorder");
    Loop loop(*this);
    while (loop.turn()) {
    }
    loop.finish();
}
