#pragma once

#include "services/calendar/CalendarStore.h"

#include <memory>

// The desktop's calendar server and the folder of iCalendar files, read
// together: the server's calendars first, then the folder's. A desktop
// without the server (or whose server offers no calendar) still shows the
// files of the folder, and files dropped in the folder show next to the
// server's calendars.
class CombinedCalendarStore final : public CalendarStore
{
    Q_OBJECT

public:
    CombinedCalendarStore(std::unique_ptr<CalendarStore> server, std::unique_ptr<CalendarStore> folder,
                          QObject *parent = nullptr);
    ~CombinedCalendarStore() override;

    void open() override;
    void retry() override;
    // Reachable when either store is; connecting while one still connects.
    Status status() const override;
    QList<CalendarInfo> calendars() const override;
    void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                          Occurrences done) override;

private:
    std::unique_ptr<CalendarStore> m_server;
    std::unique_ptr<CalendarStore> m_folder;
    // Expires with the store: answers of a store that outlived a fetch's
    // caller are dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
