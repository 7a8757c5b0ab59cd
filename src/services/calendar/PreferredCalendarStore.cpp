#include "PreferredCalendarStore.h"

#include "shared/Log.h"

PreferredCalendarStore::PreferredCalendarStore(std::unique_ptr<CalendarStore> preferred,
                                               std::unique_ptr<CalendarStore> fallback, QObject *parent)
    : CalendarStore(parent)
    , m_preferred(std::move(preferred))
    , m_fallback(std::move(fallback))
    , m_current(m_preferred.get())
{
    connect(m_preferred.get(), &CalendarStore::changed, this, &PreferredCalendarStore::preferredChanged);
    connect(m_fallback.get(), &CalendarStore::changed, this, [this] {
        if (m_current == m_fallback.get())
            emit changed();
    });
}

PreferredCalendarStore::~PreferredCalendarStore() = default;

void PreferredCalendarStore::open()
{
    m_preferred->open();
}

void PreferredCalendarStore::retry()
{
    m_current->retry();
}

void PreferredCalendarStore::preferredChanged()
{
    if (m_current != m_preferred.get())
        return;
    const Status status = m_preferred->status();
    if (status == Status::Reachable)
        m_answered = true;
    if (status == Status::Unreachable && !m_answered) {
        qCInfo(lcServices) << "no calendar server: reading the folder of calendar files";
        m_current = m_fallback.get();
        m_fallback->open();
    }
    emit changed();
}

void PreferredCalendarStore::fetchOccurrences(const QDateTime &from, const QDateTime &to,
                                              const QStringList &calendarIds, Occurrences done)
{
    m_current->fetchOccurrences(from, to, calendarIds, std::move(done));
}
