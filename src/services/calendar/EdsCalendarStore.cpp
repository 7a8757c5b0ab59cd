#include "EdsCalendarStore.h"

#include "platform/DBusCall.h"
#include "platform/ObjectManagerMirror.h"
#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/EdsSources.h"
#include "services/calendar/IcalOccurrences.h"
#include "services/calendar/IcsDocument.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/PoolTask.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QRegularExpression>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString factoryService = u"org.gnome.evolution.dataserver.Calendar8"_s;
const QString factoryPath = u"/org/gnome/evolution/dataserver/CalendarFactory"_s;
const QString factoryInterface = u"org.gnome.evolution.dataserver.CalendarFactory"_s;
const QString calendarInterface = u"org.gnome.evolution.dataserver.Calendar"_s;
const QString viewInterface = u"org.gnome.evolution.dataserver.CalendarView"_s;
const std::array viewSignals = {u"ObjectsAdded"_s, u"ObjectsModified"_s, u"ObjectsRemoved"_s};

// Waits before opening a calendar again after a failure: the factory hears
// of a new source a moment after the registry announces it.
constexpr std::array reopenDelays = {2s, 10s, 60s};
// Zones asked of the server for one reading at most.
constexpr int maxZonesAsked = 32;

QString timeText(const QDateTime &moment)
{
    return moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
}

// The server's query for the events with an occurrence in [from, to).
QString rangeQuery(const QDateTime &from, const QDateTime &to)
{
    return u"(occur-in-time-range? (make-time \""_s + timeText(from) + u"\") (make-time \""_s + timeText(to)
        + u"\"))"_s;
}

QDBusMessage calendarCall(const QString &service, const QString &path, const QString &method,
                          const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, calendarInterface, method);
    message.setArguments(arguments);
    return message;
}

// Sent without waiting for an answer, and without starting the server for
// it: what is closed on a server that is gone needs no closing.
void tell(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
          const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setAutoStartService(false);
    bus.send(message);
}

bool isReply(const QDBusMessage &reply, QList<QMetaType::Type> types)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != types.size())
        return false;
    for (qsizetype index = 0; index < types.size(); ++index) {
        if (reply.arguments().at(index).typeId() != types.at(index))
            return false;
    }
    return true;
}

QString whyNot(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : u"unexpected answer"_s;
}

// The TZIDs the events name, folded lines joined.
QList<QByteArray> tzidsOf(const QStringList &objects)
{
    static const QRegularExpression parameter(u"[;:]TZID=(\"[^\"]*\"|[^:;\\r\\n]*)"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    QList<QByteArray> tzids;
    for (QString text : objects) {
        text.replace(u"\r\n "_s, QString()).replace(u"\n "_s, QString()).replace(u"\r\n\t"_s, QString())
            .replace(u"\n\t"_s, QString());
        for (const QRegularExpressionMatch &match : parameter.globalMatch(text)) {
            QString tzid = match.captured(1);
            if (tzid.startsWith(u'"'))
                tzid = tzid.mid(1, tzid.size() - 2);
            const QByteArray name = tzid.toUtf8();
            if (!name.isEmpty() && !tzids.contains(name))
                tzids.append(name);
        }
    }
    return tzids;
}

// One component whose BEGIN and END lines pair up (alarms inside an event
// included): only such a text can be spliced into the calendar without
// taking its neighbours with it when it is broken (an END missing, an
// END:VCALENDAR of its own).
bool wholeComponent(const QByteArray &object)
{
    QList<QByteArray> open;
    bool closed = false;
    for (const QByteArray &raw : object.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (closed)
            return false;
        // A folded line goes on with the property above it.
        if (raw.startsWith(' ') || raw.startsWith('\t')) {
            if (open.isEmpty())
                return false;
            continue;
        }
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("BEGIN:")) {
            const QByteArray name = upper.mid(6);
            if (name == "VCALENDAR")
                return false;
            open.append(name);
        } else if (upper.startsWith("END:")) {
            if (open.isEmpty() || open.takeLast() != upper.mid(4))
                return false;
            closed = open.isEmpty();
        } else if (open.isEmpty()) {
            return false;
        }
    }
    return closed;
}

// One calendar's reading made into occurrences, off the main thread.
struct Expanded {
    // Zones to ask the server for first: the occurrences wait.
    QList<QByteArray> missingZones;
    QList<CalendarEvent> events;
    QString refusal;
    // What was left out, one line for the log each.
    QStringList warnings;
};

Expanded expandObjects(const QStringList &objects, const QHash<QByteArray, QByteArray> &zones, bool zonesAsked,
                       const QDateTime &from, const QDateTime &to, const CalendarInfo &calendar)
{
    Expanded expanded;
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (const QByteArray &tzid : tzidsOf(objects)) {
        const auto known = zones.constFind(tzid);
        if (known != zones.cend()) {
            if (known->isEmpty())
                continue;
            text += *known;
            if (!known->endsWith('\n'))
                text += "\r\n";
        } else if (!zonesAsked && !CalendarEventMapping::knownZone(tzid)) {
            expanded.missingZones.append(tzid);
        }
    }
    if (!expanded.missingZones.isEmpty())
        return expanded;
    for (const QString &object : objects) {
        const QByteArray event = object.toUtf8();
        // Only whole components: the text is spliced into one calendar.
        if (!wholeComponent(event))
            continue;
        text += event;
        if (!event.endsWith('\n'))
            text += "\r\n";
    }
    text += "END:VCALENDAR\r\n";
    IcsDocument document(text);
    expanded.refusal = document.refusal();
    if (document.usable()) {
        // Each event the server gives is a unit of its own: its share is
        // its own, and the calendar's is theirs together.
        IcalOccurrences::Limits limits;
        limits.documentSteps = qint64(limits.eventSteps) * (objects.size() + 1);
        expanded.events = document.occurrences(from, to, calendar, &limits);
        expanded.warnings = document.warnings();
    }
    return expanded;
}

} // namespace

// One fetchOccurrences: each calendar read on its own, the answer given once
// all have come in.
struct EdsCalendarStore::Fetch {
    QDateTime from;
    QDateTime to;
    std::vector<QString> uids;
    std::vector<QList<CalendarEvent>> results;
    // Read from the server now (the others keep what was read before).
    std::vector<bool> read;
    int remaining = 0;
    QList<CalendarEvent> kept;
    Occurrences done;
};

EdsCalendarStore::EdsCalendarStore(const QDBusConnection &bus, QObject *parent)
    : CalendarStore(parent)
    , m_bus(bus)
    , m_callTimeoutMs(DBusCall::timeoutMs)
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(10000);
}

EdsCalendarStore::~EdsCalendarStore()
{
    m_alive.reset();
    for (Calendar &calendar : m_calendars)
        close(calendar);
}

void EdsCalendarStore::open()
{
    if (m_sources)
        return;
    m_sources = new ObjectManagerMirror(m_bus, QString::fromLatin1(EdsSources::registryService),
                                        QString::fromLatin1(EdsSources::registryRoot),
                                        {QString::fromLatin1(EdsSources::sourceInterface)}, this);
    connect(m_sources, &ObjectManagerMirror::objectsChanged, this,
            [this](const ObjectManagerMirror::Objects &, ObjectManagerMirror::Change change) {
                if (change == ObjectManagerMirror::Change::ServiceGone) {
                    // The calendars stay as they were: the factory serves
                    // them still. The registry is started again on demand.
                    std::weak_ptr<int> alive = m_alive;
                    MainQueue::shared().schedule(2s, [this, alive] {
                        if (!alive.expired() && !m_sources->isLoaded())
                            m_sources->reload();
                    });
                    return;
                }
                const bool wasReachable = m_status == Status::Reachable;
                m_status = Status::Reachable;
                sourcesChanged();
                if (!wasReachable)
                    announce();
            });
    connect(m_sources, &ObjectManagerMirror::readingFailed, this, [this](const QString &why) {
        if (m_status == Status::Reachable)
            return;
        qCInfo(lcServices) << "calendar server does not answer:" << why;
        setStatus(Status::Unreachable);
    });
    m_factoryWatch = new QDBusServiceWatcher(this);
    m_factoryWatch->setConnection(m_bus);
    m_factoryWatch->setWatchMode(QDBusServiceWatcher::WatchForRegistration
                                 | QDBusServiceWatcher::WatchForUnregistration);
    m_factoryWatch->addWatchedService(factoryService);
    connect(m_factoryWatch, &QDBusServiceWatcher::serviceUnregistered, this, &EdsCalendarStore::factoryGone);
    // A factory started by someone else, once the tries to open have given
    // up (or between two of them): its calendars are opened now.
    connect(m_factoryWatch, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        for (const QString &uid : std::as_const(m_order)) {
            const Calendar &calendar = m_calendars[uid];
            if (calendar.path.isEmpty() && !calendar.opening)
                openCalendar(uid);
        }
    });
    m_sources->start();
}

void EdsCalendarStore::retry()
{
    if (!m_sources)
        return;
    m_sources->reload();
    for (auto calendar = m_calendars.begin(); calendar != m_calendars.end(); ++calendar) {
        calendar->failures = 0;
        if (calendar->path.isEmpty() && !calendar->opening)
            openCalendar(calendar.key());
    }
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
    const QList<CalendarInfo> before = calendars();
    QList<QString> order;
    QHash<QString, Calendar> next;
    for (const CalendarInfo &info : EdsSources::enabledCalendars(m_sources->objects())) {
        Calendar calendar = m_calendars.take(info.id);
        calendar.info = info;
        order.append(info.id);
        next.insert(info.id, calendar);
    }
    for (Calendar &gone : m_calendars)
        close(gone);
    m_calendars = next;
    m_order = order;
    for (const QString &uid : std::as_const(m_order)) {
        const Calendar &calendar = m_calendars[uid];
        if (calendar.path.isEmpty() && !calendar.opening && calendar.failures == 0)
            openCalendar(uid);
    }
    // The registry also announces what does not concern us (a source's
    // connection state, other kinds of sources).
    if (calendars() != before)
        announce();
}

void EdsCalendarStore::openCalendar(const QString &uid)
{
    m_calendars[uid].opening = true;
    QDBusMessage call = QDBusMessage::createMethodCall(factoryService, factoryPath, factoryInterface, u"OpenCalendar"_s);
    call << uid;
    DBusCall::send(m_bus, call, this, [this, uid](const QDBusMessage &reply) {
        if (!isReply(reply, {QMetaType::QString, QMetaType::QString})) {
            openFailed(uid, whyNot(reply));
            return;
        }
        const QString path = reply.arguments().at(0).toString();
        const QString service = reply.arguments().at(1).toString();
        if (!path.startsWith(u'/') || service.isEmpty()) {
            openFailed(uid, u"unexpected answer"_s);
            return;
        }
        // The backend reads what it has before it answers; without waiting
        // for it to be online: its view tells when fresher data comes in.
        DBusCall::send(m_bus, calendarCall(service, path, u"Open"_s), this,
                       [this, uid, service, path](const QDBusMessage &answer) {
                           if (answer.type() != QDBusMessage::ReplyMessage) {
                               tell(m_bus, service, path, calendarInterface, u"Close"_s);
                               openFailed(uid, whyNot(answer));
                               return;
                           }
                           opened(uid, service, path);
                       }, m_callTimeoutMs);
    }, m_callTimeoutMs);
}

void EdsCalendarStore::opened(const QString &uid, const QString &service, const QString &path)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end() || !found->opening) {
        // Gone from the sources while it was opened.
        tell(m_bus, service, path, calendarInterface, u"Close"_s);
        return;
    }
    found->opening = false;
    found->failures = 0;
    found->service = service;
    found->path = path;
    found->zones.clear();
    if (!m_factoryWatch->watchedServices().contains(service))
        m_factoryWatch->addWatchedService(service);
    startView(*found);
    announce();
}

void EdsCalendarStore::openFailed(const QString &uid, const QString &why)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end() || !found->opening)
        return;
    found->opening = false;
    const int failures = ++found->failures;
    qCWarning(lcServices) << "calendar" << found->info.title << "cannot be opened:" << why;
    if (failures > int(reopenDelays.size()))
        return;
    std::weak_ptr<int> alive = m_alive;
    MainQueue::shared().schedule(reopenDelays[size_t(failures - 1)], [this, alive, uid] {
        if (alive.expired())
            return;
        const auto again = m_calendars.find(uid);
        if (again != m_calendars.end() && again->path.isEmpty() && !again->opening)
            openCalendar(uid);
    });
}

void EdsCalendarStore::startView(Calendar &calendar)
{
    if (calendar.path.isEmpty() || !m_viewFrom.isValid())
        return;
    stopView(calendar);
    const QString uid = calendar.info.id;
    const QString service = calendar.service;
    const QString path = calendar.path;
    DBusCall::send(
        m_bus, calendarCall(service, path, u"GetView"_s, {rangeQuery(m_viewFrom, m_viewTo)}), this,
        [this, uid, service, path](const QDBusMessage &reply) {
            if (!isReply(reply, {QMetaType::Type(qMetaTypeId<QDBusObjectPath>())})) {
                qCWarning(lcServices) << "calendar changes cannot be watched:" << whyNot(reply);
                return;
            }
            const QString viewPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
            const auto found = m_calendars.find(uid);
            if (found == m_calendars.end() || found->path != path || found->service != service
                || !found->viewPath.isEmpty()) {
                // The calendar was closed, or watched by a later view.
                tell(m_bus, service, viewPath, viewInterface, u"Dispose"_s);
                return;
            }
            found->viewPath = viewPath;
            for (const QString &name : viewSignals)
                m_bus.connect(service, viewPath, viewInterface, name, this, SLOT(viewChanged()));
            // Only changes: what is there now is read by the fetches.
            QDBusMessage flags = QDBusMessage::createMethodCall(service, viewPath, viewInterface, u"SetFlags"_s);
            flags << 0u;
            flags.setAutoStartService(false);
            m_bus.send(flags);
            QDBusMessage start = QDBusMessage::createMethodCall(service, viewPath, viewInterface, u"Start"_s);
            start.setAutoStartService(false);
            DBusCall::send(m_bus, start, this, [](const QDBusMessage &started) {
                if (started.type() != QDBusMessage::ReplyMessage)
                    qCWarning(lcServices) << "calendar view does not start:" << whyNot(started);
            }, m_callTimeoutMs);
            // What changed before the view watched is read once more.
            announce();
        }, m_callTimeoutMs);
}

void EdsCalendarStore::stopView(Calendar &calendar)
{
    if (calendar.viewPath.isEmpty())
        return;
    for (const QString &name : viewSignals)
        m_bus.disconnect(calendar.service, calendar.viewPath, viewInterface, name, this, SLOT(viewChanged()));
    tell(m_bus, calendar.service, calendar.viewPath, viewInterface, u"Stop"_s);
    tell(m_bus, calendar.service, calendar.viewPath, viewInterface, u"Dispose"_s);
    calendar.viewPath.clear();
}

void EdsCalendarStore::viewChanged()
{
    announce();
}

void EdsCalendarStore::factoryGone(const QString &service)
{
    bool any = false;
    for (Calendar &calendar : m_calendars) {
        if (calendar.service != service)
            continue;
        // Nothing to stop or close: its objects went with it.
        for (const QString &name : viewSignals)
            m_bus.disconnect(calendar.service, calendar.viewPath, viewInterface, name, this, SLOT(viewChanged()));
        calendar.viewPath.clear();
        calendar.service.clear();
        calendar.path.clear();
        // Opened again on the timer below, not at the registry's next word
        // (a factory that ends at once would be started in a loop).
        calendar.failures = 1;
        any = true;
    }
    if (!any)
        return;
    qCWarning(lcServices) << "calendar server's factory ended; its calendars keep their last events";
    // The bus starts the factory again when it is asked for a calendar.
    std::weak_ptr<int> alive = m_alive;
    MainQueue::shared().schedule(2s, [this, alive] {
        if (alive.expired())
            return;
        for (const QString &uid : std::as_const(m_order)) {
            const Calendar &calendar = m_calendars[uid];
            if (calendar.path.isEmpty() && !calendar.opening)
                openCalendar(uid);
        }
    });
    announce();
}

void EdsCalendarStore::close(Calendar &calendar)
{
    stopView(calendar);
    if (!calendar.path.isEmpty())
        tell(m_bus, calendar.service, calendar.path, calendarInterface, u"Close"_s);
    calendar.path.clear();
    calendar.service.clear();
    // An answer to an opening still on its way is closed when it comes.
    calendar.opening = false;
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

    auto fetch = std::make_shared<Fetch>();
    fetch->from = from;
    fetch->to = to;
    for (const QString &uid : std::as_const(m_order)) {
        if (!calendarIds.contains(uid))
            continue;
        if (!m_calendars[uid].path.isEmpty())
            fetch->uids.push_back(uid);
        else
            fetch->kept += m_lastGood.value(uid);
    }
    if (m_status != Status::Reachable || fetch->uids.empty()) {
        done(m_status == Status::Reachable ? fetch->kept : QList<CalendarEvent>());
        return;
    }
    fetch->results.resize(fetch->uids.size());
    fetch->read.resize(fetch->uids.size());
    fetch->remaining = int(fetch->uids.size());
    fetch->done = std::move(done);
    for (size_t index = 0; index < fetch->uids.size(); ++index)
        readCalendar(fetch, index, fetch->uids[index]);
}

void EdsCalendarStore::readCalendar(const std::shared_ptr<Fetch> &fetch, size_t index, const QString &uid)
{
    const Calendar &calendar = m_calendars[uid];
    // A day more on each side: the server may read floating times in
    // another zone than ours; the occurrences are cut to the window here.
    const QString query = rangeQuery(fetch->from.addDays(-1), fetch->to.addDays(1));
    QDBusMessage call = calendarCall(calendar.service, calendar.path, u"GetObjectList"_s, {query});
    call.setAutoStartService(false);
    DBusCall::send(m_bus, call, this, [this, fetch, index, uid](const QDBusMessage &reply) {
        if (!isReply(reply, {QMetaType::QStringList})) {
            qCWarning(lcServices) << "calendar" << m_calendars.value(uid).info.title
                                  << "cannot be read:" << whyNot(reply);
            finishOne(fetch, index, m_lastGood.value(uid), false);
            return;
        }
        expand(fetch, index, uid, reply.arguments().constFirst().toStringList(), false);
    }, m_callTimeoutMs);
}

void EdsCalendarStore::expand(const std::shared_ptr<Fetch> &fetch, size_t index, const QString &uid,
                              const QStringList &objects, bool zonesAsked)
{
    const Calendar calendar = m_calendars.value(uid);
    PoolTask::run<Expanded>(
        m_worker, this,
        [objects, zones = calendar.zones, zonesAsked, from = fetch->from, to = fetch->to, info = calendar.info] {
            return expandObjects(objects, zones, zonesAsked, from, to, info);
        },
        [this, fetch, index, uid, objects](Expanded expanded) {
            if (!expanded.missingZones.isEmpty()) {
                fetchZones(fetch, index, uid, objects, expanded.missingZones);
                return;
            }
            if (!expanded.refusal.isEmpty())
                qCWarning(lcServices) << "calendar" << m_calendars.value(uid).info.title
                                      << "gave events that cannot be read:" << expanded.refusal;
            // Each event left out is logged once, not at every reading.
            const auto found = m_calendars.find(uid);
            for (const QString &line : std::as_const(expanded.warnings)) {
                if (found == m_calendars.end() || found->logged.contains(line))
                    continue;
                found->logged.insert(line);
                qCWarning(lcServices) << "calendar" << found->info.title << line;
            }
            finishOne(fetch, index, expanded.events, true);
        });
}

void EdsCalendarStore::fetchZones(const std::shared_ptr<Fetch> &fetch, size_t index, const QString &uid,
                                  const QStringList &objects, const QList<QByteArray> &tzids)
{
    const Calendar &calendar = m_calendars[uid];
    if (calendar.path.isEmpty()) {
        expand(fetch, index, uid, objects, true);
        return;
    }
    auto remaining = std::make_shared<int>(int(std::min<qsizetype>(tzids.size(), maxZonesAsked)));
    // Set when the bus, not the server, answered (no answer in time, the
    // factory gone): the zone is unknown, not missing.
    auto unanswered = std::make_shared<bool>(false);
    for (const QByteArray &tzid : tzids.first(*remaining)) {
        QDBusMessage call = calendarCall(calendar.service, calendar.path, u"GetTimezone"_s, {QString::fromUtf8(tzid)});
        call.setAutoStartService(false);
        DBusCall::send(m_bus, call, this,
                       [this, fetch, index, uid, objects, tzid, remaining, unanswered, path = calendar.path](
                           const QDBusMessage &reply) {
                           const auto found = m_calendars.find(uid);
                           if (reply.type() == QDBusMessage::ErrorMessage
                               && reply.errorName().startsWith(u"org.freedesktop.DBus.Error."_s)) {
                               *unanswered = true;
                           } else if (found != m_calendars.end() && found->path == path) {
                               // A zone the server does not have is not asked again.
                               const bool zone = isReply(reply, {QMetaType::QString})
                                   && reply.arguments().constFirst().toString().contains(u"BEGIN:VTIMEZONE"_s);
                               found->zones.insert(tzid,
                                                   zone ? reply.arguments().constFirst().toString().toUtf8()
                                                        : QByteArray());
                           }
                           if (--*remaining > 0)
                               return;
                           if (*unanswered) {
                               // Read in a wrong zone, the events would move: the
                               // calendar keeps what it gave before, and the zone
                               // is asked again at the next reading.
                               qCWarning(lcServices) << "calendar" << m_calendars.value(uid).info.title
                                                     << "cannot be read: its time zones do not come";
                               finishOne(fetch, index, m_lastGood.value(uid), false);
                               return;
                           }
                           expand(fetch, index, uid, objects, true);
                       }, m_callTimeoutMs);
    }
}

void EdsCalendarStore::finishOne(const std::shared_ptr<Fetch> &fetch, size_t index,
                                 const QList<CalendarEvent> &events, bool read)
{
    fetch->results[index] = events;
    fetch->read[index] = read;
    if (--fetch->remaining > 0)
        return;
    QList<CalendarEvent> all = fetch->kept;
    const std::pair window(fetch->from, fetch->to);
    for (size_t at = 0; at < fetch->results.size(); ++at) {
        all += fetch->results[at];
        if (fetch->read[at] && m_lastWindow == window)
            m_lastGood.insert(fetch->uids[at], fetch->results[at]);
    }
    fetch->done(all);
}
