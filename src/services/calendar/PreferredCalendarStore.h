#pragma once

#include "services/calendar/CalendarStore.h"

#include <memory>

// The first store while it can be reached, the second one for good as soon as
// the first is found unreachable before it ever answered: the desktop's
// calendar server where it runs, the folder of iCalendar files elsewhere.
class PreferredCalendarStore final : public CalendarStore
{
    Q_OBJECT

public:
    PreferredCalendarStore(std::unique_ptr<CalendarStore> preferred, std::unique_ptr<CalendarStore> fallback,
                           QObject *parent = nullptr);
    ~PreferredCalendarStore() override;

    // The store answering now.
    CalendarStore *current() const { return m_current; }

    void open() override;
    void retry() override;
    Status status() const override { return m_current->status(); }
    QList<CalendarInfo> calendars() const override { return m_current->calendars(); }
    void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                          Occurrences done) override;

private:
    void preferredChanged();

    std::unique_ptr<CalendarStore> m_preferred;
    std::unique_ptr<CalendarStore> m_fallback;
    CalendarStore *m_current;
    bool m_answered = false;
};
