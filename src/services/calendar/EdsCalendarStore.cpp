#include "EdsCalendarStore.h"

#include "services/calendar/CalendarEventMapping.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>

// The server's headers use `signals` as a plain name, and one of them an old
// GLib type.
#undef signals
#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libecal/libecal.h>
#define signals Q_SIGNALS

#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString utf8(const gchar *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Takes the error: its message, or empty; true in `cancelled` when the store
// asked for the end of the call (and may be gone).
QString takeError(GError *&error, bool &cancelled)
{
    cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    QString message = error ? utf8(error->message) : QString();
    g_clear_error(&error);
    return message;
}

struct ClientCall {
    EdsCalendarStore *store;
    QString uid;
};

// What one calendar's instances come to; filled on whichever thread the
// server's library generates them, handed to the main thread at the end.
struct FetchState {
    std::weak_ptr<int> alive;
    std::vector<QList<CalendarEvent>> results;
    // Calendars read from the server (the others were taken as last read).
    std::vector<QString> fetched;
    int remaining = 0;
    std::function<void(const FetchState &)> finish;
};

struct InstanceBatch {
    std::shared_ptr<FetchState> state;
    size_t index = 0;
    CalendarInfo calendar;
    QDateTime from;
    QDateTime to;
    QList<CalendarEvent> events;
};

gboolean addInstance(ICalComponent *component, ICalTime *start, ICalTime *end, gpointer data, GCancellable *,
                     GError **)
{
    auto *batch = static_cast<InstanceBatch *>(data);
    auto *event = static_cast<icalcomponent *>(i_cal_object_get_native(I_CAL_OBJECT(component)));
    auto *begins = static_cast<icaltimetype *>(i_cal_object_get_native(I_CAL_OBJECT(start)));
    auto *ends = static_cast<icaltimetype *>(i_cal_object_get_native(I_CAL_OBJECT(end)));
    if (!event || !begins || !ends)
        return TRUE;
    CalendarEvent made = CalendarEventMapping::fromOccurrence(event, *begins, *ends, batch->calendar);
    // The same window as every store: [from, to), an instant inside it.
    const bool overlaps = made.start < batch->to
        && (made.end > batch->from || (made.end <= made.start && made.start >= batch->from));
    if (made.start.isValid() && overlaps)
        batch->events.append(made);
    return TRUE;
}

void instancesDone(gpointer data)
{
    auto *batch = static_cast<InstanceBatch *>(data);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [batch] {
            std::unique_ptr<InstanceBatch> owned(batch);
            const std::shared_ptr<FetchState> state = batch->state;
            if (state->alive.expired())
                return;
            state->results[batch->index] = batch->events;
            if (--state->remaining > 0)
                return;
            state->finish(*state);
        },
        Qt::QueuedConnection);
}

void onSourceEvent(ESourceRegistry *, ESource *, gpointer store)
{
    static_cast<EdsCalendarStore *>(store)->sourcesChanged();
}

void onObjects(ECalClientView *, gpointer, gpointer store)
{
    static_cast<EdsCalendarStore *>(store)->objectsChanged();
}

void onBackendDied(EClient *client, gpointer store)
{
    const QString uid = utf8(e_source_get_uid(e_client_get_source(client)));
    static_cast<EdsCalendarStore *>(store)->clientDied(uid);
}

QByteArray timeText(const QDateTime &moment)
{
    return moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1();
}

} // namespace

EdsCalendarStore::EdsCalendarStore(QObject *parent)
    : CalendarStore(parent)
{
}

EdsCalendarStore::~EdsCalendarStore()
{
    m_alive.reset();
    if (m_cancellable) {
        g_cancellable_cancel(m_cancellable);
        g_object_unref(m_cancellable);
    }
    for (Calendar &calendar : m_calendars)
        release(calendar);
    if (m_registry) {
        g_signal_handlers_disconnect_by_data(m_registry, this);
        g_object_unref(m_registry);
    }
}

void EdsCalendarStore::open()
{
    if (m_cancellable)
        return;
    m_cancellable = g_cancellable_new();
    e_source_registry_new(
        m_cancellable,
        [](GObject *, GAsyncResult *result, gpointer store) {
            GError *error = nullptr;
            ESourceRegistry *registry = e_source_registry_new_finish(result, &error);
            bool cancelled = false;
            const QString message = takeError(error, cancelled);
            if (cancelled) {
                g_clear_object(&registry);
                return;
            }
            static_cast<EdsCalendarStore *>(store)->registryReady(registry, message);
        },
        this);
}

void EdsCalendarStore::retry()
{
    if (m_registry)
        sourcesChanged();
}

void EdsCalendarStore::registryReady(ESourceRegistry *registry, const QString &error)
{
    if (!registry) {
        qCWarning(lcServices) << "calendar server does not answer:" << error;
        setStatus(Status::Unreachable);
        return;
    }
    m_registry = registry;
    for (const char *signal : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
        g_signal_connect(m_registry, signal, G_CALLBACK(onSourceEvent), this);
    m_status = Status::Reachable;
    sourcesChanged();
}

void EdsCalendarStore::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit changed();
}

QList<CalendarInfo> EdsCalendarStore::calendars() const
{
    QList<CalendarInfo> infos;
    for (const QString &uid : m_order)
        infos.append(m_calendars.value(uid).info);
    return infos;
}

void EdsCalendarStore::sourcesChanged()
{
    if (!m_registry)
        return;
    QList<QString> order;
    QHash<QString, Calendar> next;
    GList *sources = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_CALENDAR);
    for (GList *item = sources; item; item = item->next) {
        ESource *source = E_SOURCE(item->data);
        const QString uid = utf8(e_source_get_uid(source));
        if (uid.isEmpty() || next.contains(uid))
            continue;
        Calendar calendar = m_calendars.take(uid);
        if (!calendar.source)
            calendar.source = E_SOURCE(g_object_ref(source));
        calendar.info.id = uid;
        calendar.info.title = utf8(e_source_get_display_name(source));
        auto *selectable = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
        gchar *colour = e_source_selectable_dup_color(selectable);
        calendar.info.color = colour ? QColor::fromString(QString::fromUtf8(colour)) : QColor();
        g_free(colour);
        calendar.info.source.clear();
        if (const gchar *parent = e_source_get_parent(source)) {
            if (ESource *account = e_source_registry_ref_source(m_registry, parent)) {
                calendar.info.source = utf8(e_source_get_display_name(account));
                g_object_unref(account);
            }
        }
        order.append(uid);
        next.insert(uid, calendar);
    }
    g_list_free_full(sources, g_object_unref);

    for (Calendar &gone : m_calendars)
        release(gone);
    m_calendars = next;
    m_order = order;
    for (const QString &uid : std::as_const(m_order)) {
        Calendar &calendar = m_calendars[uid];
        if (!calendar.client && !calendar.connecting)
            connectClient(calendar);
    }
    announce();
}

void EdsCalendarStore::connectClient(Calendar &calendar)
{
    calendar.connecting = true;
    // Without waiting for the backend to be online: what it has cached is
    // read at once, and its view tells when fresher data comes in ((guint32) -1
    // is "do not wait"; 0 would wait for ever).
    e_cal_client_connect(
        calendar.source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), m_cancellable,
        [](GObject *, GAsyncResult *result, gpointer data) {
            std::unique_ptr<ClientCall> call(static_cast<ClientCall *>(data));
            GError *error = nullptr;
            EClient *client = e_cal_client_connect_finish(result, &error);
            bool cancelled = false;
            const QString message = takeError(error, cancelled);
            if (cancelled) {
                g_clear_object(&client);
                return;
            }
            call->store->clientReady(call->uid, client ? E_CAL_CLIENT(client) : nullptr, message);
        },
        new ClientCall{this, calendar.info.id});
}

void EdsCalendarStore::clientReady(const QString &uid, ECalClient *client, const QString &error)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end()) {
        g_clear_object(&client);
        return;
    }
    found->connecting = false;
    if (!client) {
        qCWarning(lcServices) << "calendar" << found->info.title << "cannot be opened:" << error;
        return;
    }
    // Floating times are the user's local times, in the zone the rest of
    // the program reads them in.
    ICalTimezone *local = nullptr;
    if (icaltimezone *zone = CalendarEventMapping::localZone())
        local = i_cal_timezone_get_builtin_timezone(icaltimezone_get_location(zone));
    e_cal_client_set_default_timezone(client, local ? local : e_cal_util_get_system_timezone());
    g_signal_connect(client, "backend-died", G_CALLBACK(onBackendDied), this);
    found->client = client;
    startView(*found);
    announce();
}

void EdsCalendarStore::startView(Calendar &calendar)
{
    if (!calendar.client || !m_viewFrom.isValid())
        return;
    const QByteArray query = "(occur-in-time-range? (make-time \"" + timeText(m_viewFrom) + "\") (make-time \""
        + timeText(m_viewTo) + "\"))";
    e_cal_client_get_view(
        calendar.client, query.constData(), m_cancellable,
        [](GObject *client, GAsyncResult *result, gpointer data) {
            std::unique_ptr<ClientCall> call(static_cast<ClientCall *>(data));
            GError *error = nullptr;
            ECalClientView *view = nullptr;
            e_cal_client_get_view_finish(E_CAL_CLIENT(client), result, &view, &error);
            bool cancelled = false;
            const QString message = takeError(error, cancelled);
            if (cancelled) {
                g_clear_object(&view);
                return;
            }
            call->store->viewReady(call->uid, view, message);
        },
        new ClientCall{this, calendar.info.id});
}

void EdsCalendarStore::viewReady(const QString &uid, ECalClientView *view, const QString &error)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end() || !view) {
        if (!view)
            qCWarning(lcServices) << "calendar changes cannot be watched:" << error;
        g_clear_object(&view);
        return;
    }
    if (found->view) {
        g_signal_handlers_disconnect_by_data(found->view, this);
        e_cal_client_view_stop(found->view, nullptr);
        g_object_unref(found->view);
    }
    found->view = view;
    // Only changes: what is there now is read by the fetches.
    e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
    g_signal_connect(view, "objects-added", G_CALLBACK(onObjects), this);
    g_signal_connect(view, "objects-modified", G_CALLBACK(onObjects), this);
    g_signal_connect(view, "objects-removed", G_CALLBACK(onObjects), this);
    GError *startError = nullptr;
    e_cal_client_view_start(view, &startError);
    if (startError) {
        qCWarning(lcServices) << "calendar view does not start:" << startError->message;
        g_clear_error(&startError);
    }
    // What changed before the view watched is read once more.
    announce();
}

void EdsCalendarStore::objectsChanged()
{
    announce();
}

void EdsCalendarStore::clientDied(const QString &uid)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end())
        return;
    qCWarning(lcServices) << "calendar server backend of" << found->info.title << "ended; its last events are kept";
    ESource *source = E_SOURCE(g_object_ref(found->source));
    release(*found);
    found->source = source;
    // The server starts the backend again when it is asked for it.
    std::weak_ptr<int> alive = m_alive;
    MainQueue::shared().schedule(2s, [this, alive, uid] {
        if (alive.expired())
            return;
        const auto again = m_calendars.find(uid);
        if (again != m_calendars.end() && !again->client && !again->connecting)
            connectClient(*again);
    });
    announce();
}

void EdsCalendarStore::announce()
{
    // A change comes in bursts (one per calendar, one per object): announce
    // it once.
    if (m_announcePending)
        return;
    m_announcePending = true;
    std::weak_ptr<int> alive = m_alive;
    MainQueue::shared().schedule(200ms, [this, alive] {
        if (alive.expired())
            return;
        m_announcePending = false;
        emit changed();
    });
}

void EdsCalendarStore::release(Calendar &calendar)
{
    if (calendar.view) {
        g_signal_handlers_disconnect_by_data(calendar.view, this);
        e_cal_client_view_stop(calendar.view, nullptr);
        g_clear_object(&calendar.view);
    }
    if (calendar.client)
        g_signal_handlers_disconnect_by_data(calendar.client, this);
    g_clear_object(&calendar.client);
    g_clear_object(&calendar.source);
}

void EdsCalendarStore::fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                                        Occurrences done)
{
    // The live views follow the window the service reads.
    if (!m_viewFrom.isValid() || from < m_viewFrom || to > m_viewTo) {
        m_viewFrom = from.addDays(-1);
        m_viewTo = to.addDays(2);
        for (const QString &uid : std::as_const(m_order))
            startView(m_calendars[uid]);
    }

    const std::pair window(from, to);
    if (window != m_lastWindow) {
        m_lastWindow = window;
        m_lastGood.clear();
    }

    std::vector<const Calendar *> wanted;
    QList<CalendarEvent> kept;
    for (const QString &uid : std::as_const(m_order)) {
        const Calendar &calendar = m_calendars[uid];
        if (!calendarIds.contains(uid))
            continue;
        if (calendar.client)
            wanted.push_back(&calendar);
        else
            kept += m_lastGood.value(uid);
    }
    if (m_status != Status::Reachable || wanted.empty()) {
        done(m_status == Status::Reachable ? kept : QList<CalendarEvent>());
        return;
    }

    auto state = std::make_shared<FetchState>();
    state->alive = m_alive;
    state->results.resize(wanted.size());
    state->remaining = int(wanted.size());
    for (const Calendar *calendar : wanted)
        state->fetched.push_back(calendar->info.id);
    state->finish = [this, window, kept, done = std::move(done)](const FetchState &finished) {
        QList<CalendarEvent> all = kept;
        for (size_t index = 0; index < finished.results.size(); ++index) {
            all += finished.results[index];
            if (m_lastWindow == window)
                m_lastGood.insert(finished.fetched[index], finished.results[index]);
        }
        done(all);
    };
    for (size_t index = 0; index < wanted.size(); ++index) {
        auto *batch = new InstanceBatch{state, index, wanted[index]->info, from, to, {}};
        e_cal_client_generate_instances(wanted[index]->client, time_t(from.toSecsSinceEpoch()),
                                        time_t(to.toSecsSinceEpoch()), m_cancellable, addInstance, batch,
                                        instancesDone);
    }
}
