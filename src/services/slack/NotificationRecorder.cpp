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
DBusConnection *becomeMonitor(int *fd)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        qCInfo(lcServices).noquote() << u"notifications non enregistrées : pas de bus de session"_s;
        dbus_error_free(&error);
        NotificationDatabase::setMonitorAccepted(false);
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
        NotificationDatabase::setMonitorAccepted(false);
        return drop();
    }
    dbus_message_unref(reply);
    if (!dbus_connection_get_unix_fd(connection, fd) && !dbus_connection_get_socket(connection, fd))
        return drop();
    NotificationDatabase::setMonitorAccepted(true);
    return connection;
}

} // namespace

NotificationRecorder::NotificationRecorder()
    : NotificationRecorder(Options {NotificationDatabase::defaultPath(), NotificationDatabase::container()})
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

void NotificationRecorder::run()
{
    pthread_setname_np(pthread_self(), "slack-recorder");
    NotificationStore store(m_options.path, m_options.root);
    store.setBusyTimeout(m_options.busyTimeout);
    DBusConnection *bus = nullptr;
    int busFd = -1;
    // The bus said no, or went away: not asked again until recording is
    // turned off and on.
    bool refused = false;
    std::deque<Entry> pending;
    qsizetype pendingBytes = 0;
    int erased = 0;
    Clock::time_point retryAt = Clock::time_point::max();
    Clock::duration backoff = Clock::duration::zero();
    Clock::time_point pruneAt = Clock::time_point::max();
    bool waitLogged = false;
    bool dropLogged = false;

    const auto closeBus = [&] {
        if (!bus)
            return;
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
        busFd = -1;
        pruneAt = Clock::time_point::max();
        m_monitoring = false;
    };
    const auto clearPending = [&] {
        pending.clear();
        pendingBytes = 0;
        retryAt = Clock::time_point::max();
        backoff = Clock::duration::zero();
        waitLogged = dropLogged = false;
        m_waiting = 0;
    };
    const auto enqueue = [&](Entry entry) {
        pendingBytes += sizeOf(entry);
        pending.push_back(std::move(entry));
        while (qsizetype(pending.size()) > m_options.queueLimit
            || (pendingBytes > m_options.queueBytes && pending.size() > 1)) {
            pendingBytes -= sizeOf(pending.front());
            pending.pop_front();
            ++m_dropped;
            if (!dropLogged)
                qCWarning(lcServices).noquote()
                    << u"trop de notifications Slack en attente de la base : les plus anciennes sont perdues"_s;
            dropLogged = true;
        }
        m_waiting = int(pending.size());
    };
    const auto flush = [&](Clock::time_point now) {
        const QList<Entry> batch(pending.begin(), pending.end());
        if (store.append(batch, NotificationStore::now()) == NotificationStore::Result::Done) {
            if (waitLogged)
                qCInfo(lcServices).noquote()
                    << u"%1 notification(s) Slack enregistrée(s) après attente"_s.arg(batch.size());
            clearPending();
            return;
        }
        backoff = backoff == Clock::duration::zero() ? Clock::duration(firstRetry)
                                                     : std::min<Clock::duration>(backoff * 2, longestRetry);
        retryAt = now + backoff;
        if (!waitLogged)
            qCInfo(lcServices).noquote() << u"base des notifications occupée ou inaccessible : les notifications "
                                            u"Slack attendent"_s;
        waitLogged = true;
    };

    for (;;) {
        bool want = false;
        bool quit = false;
        int eraseRequests = 0;
        {
            std::lock_guard locker(m_mutex);
            want = m_want;
            quit = m_quit;
            eraseRequests = m_eraseRequests;
        }
        if (!want) {
            closeBus();
            refused = false;
        }
        if (eraseRequests != erased) {
            erased = eraseRequests;
            clearPending();
            store.close();
            NotificationStore::erase(m_options.path);
            if (bus)
                store.open(NotificationStore::now());
        }
        if (quit)
            break;
        if (want && !bus && !refused) {
            bus = becomeMonitor(&busFd);
            refused = !bus;
            if (bus) {
                // The store exists from the start, so that an empty one
                // reads as "nothing yet" rather than as no access.
                store.open(NotificationStore::now());
                pruneAt = Clock::now() + pruneEvery;
                m_monitoring = true;
            }
        }

        bool arrived = false;
        if (bus) {
            // Reads what the socket holds without blocking, then takes every
            // whole message read so far.
            const bool open = dbus_connection_read_write(bus, 0);
            while (DBusMessage *message = dbus_connection_pop_message(bus)) {
                const std::optional<NotifyCall> call = NotifyCall::fromMessage(message);
                dbus_message_unref(message);
                if (call && isSlack(call->appName, call->desktopEntry)) {
                    enqueue(Entry {
                        SlackPlatform::bundleID(), call->summary, QString(), call->body, NotificationStore::now()});
                    arrived = true;
                }
            }
            if (!open || !dbus_connection_get_is_connected(bus)) {
                qCInfo(lcServices).noquote() << u"notifications non enregistrées : le bus de session est parti"_s;
                closeBus();
                refused = true;
            }
        }

        const Clock::time_point now = Clock::now();
        // A write that waits is tried again at its time, not at each message.
        if (!pending.empty() && ((arrived && retryAt == Clock::time_point::max()) || now >= retryAt))
            flush(now);
        if (bus && now >= pruneAt) {
            store.prune(NotificationStore::now());
            pruneAt = now + pruneEvery;
        }
        if (!bus && pending.empty() && store.isOpen())
            store.close();

        // Sleeps until a message, a request of the owner, or the next retry
        // or pruning.
        const Clock::time_point until
            = std::min(pending.empty() ? Clock::time_point::max() : retryAt, bus ? pruneAt : Clock::time_point::max());
        int timeout = -1;
        if (until != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            timeout = int(std::clamp<long long>(left, 0, INT_MAX));
        }
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {busFd, POLLIN, 0}};
        if (::poll(fds, bus ? 2 : 1, timeout) > 0 && (fds[0].revents & POLLIN)) {
            uint64_t count = 0;
            while (::read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) { }
        }
    }

    closeBus();
    if (!pending.empty()) {
        store.setBusyTimeout(1000);
        const QList<Entry> batch(pending.begin(), pending.end());
        if (store.append(batch, NotificationStore::now()) != NotificationStore::Result::Done)
            qCWarning(lcServices).noquote()
                << u"%1 notification(s) Slack perdue(s) à l'arrêt : la base reste inaccessible"_s.arg(batch.size());
    }
    store.close();
}
