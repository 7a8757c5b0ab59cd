#include "CombinedCalendarStore.h"

CombinedCalendarStore::CombinedCalendarStore(std::unique_ptr<CalendarStore> server,
                                             std::unique_ptr<CalendarStore> folder, QObject *parent)
    : CalendarStore(parent)
    , m_server(std::move(server))
    , m_folder(std::move(folder))
{
    connect(m_server.get(), &CalendarStore::changed, this, &CalendarStore::changed);
    connect(m_folder.get(), &CalendarStore::changed, this, &CalendarStore::changed);
}

CombinedCalendarStore::~CombinedCalendarStore() = default;

void CombinedCalendarStore::open()
{
    m_server->open();
    m_folder->open();
}

void CombinedCalendarStore::retry()
{
    m_server->retry();
    m_folder->retry();
}

CalendarStore::Status CombinedCalendarStore::status() const
{
    const Status server = m_server->status();
    const Status folder = m_folder->status();
    if (server == Status::Reachable || folder == Status::Reachable)
        return Status::Reachable;
    if (server == Status::Connecting || folder == Status::Connecting)
        return Status::Connecting;
    return Status::Unreachable;
}

QList<CalendarInfo> CombinedCalendarStore::calendars() const
{
    return m_server->calendars() + m_folder->calendars();
}

void CombinedCalendarStore::fetchOccurrences(const QDateTime &from, const QDateTime &to,
                                             const QStringList &calendarIds, Occurrences done)
{
    // Each store answers for its own calendars; the answer goes out once
    // both have come, the server's events first.
    struct Answer {
        QList<CalendarEvent> server;
        QList<CalendarEvent> folder;
        int remaining = 2;
        Occurrences done;
    };
    auto answer = std::make_shared<Answer>();
    answer->done = std::move(done);
    const std::weak_ptr<int> alive = m_alive;
    const auto arrived = [answer, alive] {
        if (--answer->remaining > 0 || alive.expired())
            return;
        answer->done(answer->server + answer->folder);
    };
    m_server->fetchOccurrences(from, to, calendarIds, [answer, arrived](const QList<CalendarEvent> &events) {
        answer->server = events;
        arrived();
    });
    m_folder->fetchOccurrences(from, to, calendarIds, [answer, arrived](const QList<CalendarEvent> &events) {
        answer->folder = events;
        arrived();
    });
}
