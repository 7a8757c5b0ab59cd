#pragma once

#include "services/calendar/CalendarStore.h"

#include <QHash>

#include <memory>

// GLib's types, kept out of the header (its headers use `signals` as a name).
typedef struct _ESourceRegistry ESourceRegistry;
typedef struct _ESource ESource;
typedef struct _ECalClient ECalClient;
typedef struct _ECalClientView ECalClientView;
typedef struct _GCancellable GCancellable;

// The calendars the desktop's calendar server (Evolution Data Server) knows:
// its enabled calendar sources (online accounts, CalDAV, local calendars),
// their colours and accounts, recurrence instances made by the server's
// library, and live views that announce every change. Every call is
// asynchronous on the GLib main context, which Qt's event loop drives.
class EdsCalendarStore final : public CalendarStore
{
    Q_OBJECT

public:
    explicit EdsCalendarStore(QObject *parent = nullptr);
    ~EdsCalendarStore() override;

    void open() override;
    void retry() override;
    Status status() const override { return m_status; }
    QList<CalendarInfo> calendars() const override;
    void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                          Occurrences done) override;

    // The GLib side calls these; they are not for other callers.
    void registryReady(ESourceRegistry *registry, const QString &error);
    void sourcesChanged();
    void clientReady(const QString &uid, ECalClient *client, const QString &error);
    void viewReady(const QString &uid, ECalClientView *view, const QString &error);
    void objectsChanged();
    void clientDied(const QString &uid);

private:
    struct Calendar {
        CalendarInfo info;
        ESource *source = nullptr;
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
        bool connecting = false;
    };

    void setStatus(Status status);
    void connectClient(Calendar &calendar);
    void startView(Calendar &calendar);
    void release(Calendar &calendar);
    void announce();

    Status m_status = Status::Connecting;
    ESourceRegistry *m_registry = nullptr;
    GCancellable *m_cancellable = nullptr;
    // In the registry's order.
    QList<QString> m_order;
    QHash<QString, Calendar> m_calendars;
    // The window the live views watch: [from, to) of the last fetch, widened.
    QDateTime m_viewFrom;
    QDateTime m_viewTo;
    bool m_announcePending = false;
    // What each calendar gave for m_lastWindow: a calendar whose backend
    // died keeps these until it is back.
    QHash<QString, QList<CalendarEvent>> m_lastGood;
    std::pair<QDateTime, QDateTime> m_lastWindow;
    // Expires with the store, for answers that come back from other threads.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
