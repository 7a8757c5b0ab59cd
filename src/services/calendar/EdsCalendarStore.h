#pragma once

#include "services/calendar/CalendarStore.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QThreadPool>

#include <memory>

class ObjectManagerMirror;
class QDBusMessage;
class QDBusServiceWatcher;

// The calendars the desktop's calendar server (Evolution Data Server) knows,
// read over its bus interfaces: the enabled calendar sources of its registry
// (online accounts, CalDAV, local calendars) with their colours and
// accounts; each calendar opened through the calendar factory; the events of
// a window read as iCalendar text and expanded here, as the folder's files
// are; live views that announce every change. The server's backends run in
// the factory's process: when it leaves the bus, each calendar keeps the
// events last read and is opened again once the factory is back.
class EdsCalendarStore final : public CalendarStore
{
    Q_OBJECT

public:
    explicit EdsCalendarStore(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~EdsCalendarStore() override;

    void open() override;
    void retry() override;
    Status status() const override { return m_status; }
    QList<CalendarInfo> calendars() const override;
    void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                          Occurrences done) override;

    // How long a call to the factory or a calendar may go unanswered;
    // DBusCall::timeoutMs unless a test wants a stalled server sooner.
    void setCallTimeout(int milliseconds) { m_callTimeoutMs = milliseconds; }

private slots:
    void viewChanged();

private:
    struct Calendar {
        CalendarInfo info;
        // Where the factory serves the opened calendar; empty until it is.
        QString service;
        QString path;
        QString viewPath;
        bool opening = false;
        // Failed openings in a row; the next try waits longer.
        int failures = 0;
        // Time zones the server gave for this calendar's TZIDs, as
        // VTIMEZONE text (empty: it has none of that name).
        QHash<QByteArray, QByteArray> zones;
        // What was logged of its events, so each is logged once.
        QSet<QString> logged;
    };
    struct Fetch;

    void sourcesChanged();
    void setStatus(Status status);
    void openCalendar(const QString &uid);
    void opened(const QString &uid, const QString &service, const QString &path);
    void openFailed(const QString &uid, const QString &why);
    void startView(Calendar &calendar);
    void stopView(Calendar &calendar);
    void factoryGone(const QString &service);
    void close(Calendar &calendar);
    void readCalendar(const std::shared_ptr<Fetch> &fetch, size_t index, const QString &uid);
    void expand(const std::shared_ptr<Fetch> &fetch, size_t index, const QString &uid, const QStringList &objects,
                bool zonesAsked);
    void fetchZones(const std::shared_ptr<Fetch> &fetch, size_t index, const QString &uid,
                    const QStringList &objects, const QList<QByteArray> &tzids);
    void finishOne(const std::shared_ptr<Fetch> &fetch, size_t index, const QList<CalendarEvent> &events,
                   bool read);
    void announce();

    QDBusConnection m_bus;
    int m_callTimeoutMs;
    ObjectManagerMirror *m_sources = nullptr;
    QDBusServiceWatcher *m_factoryWatch = nullptr;
    Status m_status = Status::Connecting;
    // Sorted as EdsSources gives them.
    QList<QString> m_order;
    QHash<QString, Calendar> m_calendars;
    // The window the live views watch: [from, to) of the last fetch, widened.
    QDateTime m_viewFrom;
    QDateTime m_viewTo;
    bool m_announcePending = false;
    // What each calendar gave for m_lastWindow: a calendar that cannot be
    // read keeps these until it can.
    QHash<QString, QList<CalendarEvent>> m_lastGood;
    std::pair<QDateTime, QDateTime> m_lastWindow;
    // Reads the server's iCalendar text and expands repeating events.
    QThreadPool m_worker;
    // Expires with the store, for scheduled work.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
