#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>

class QDBusVirtualObject;

// The calendar server (Evolution Data Server) as the program sees it on the
// bus: the registry of sources (org.gnome.evolution.dataserver.Sources5) and
// the calendar factory (org.gnome.evolution.dataserver.Calendar8) with its
// calendars and live views. It answers as Debian 12's evolution-data-server
// 3.46 does: names, object paths, signatures, replies and error names and
// texts were recorded with dbus-monitor on a private session bus
// (dbus-run-session) around the real registry and factory, once while
// tst_CalendarEds ran and once around a small client that called every method
// the program uses, with unknown sources, zones, methods and paths, after
// Close, after the factory was killed; the client's transcript is
// recorded-eds.txt beside this file, and tst_calendaredspeers'
// "fakeAnswersLikeTheRecording" holds the fake to it. Not copied: the
// evaluation of queries (every event is given back), and the real
// factory's dropping of a client's calendars when the client leaves.
//
// Each server is a connection of its own (as each is a process of its own),
// opened apart from the program's, so that every message goes through the
// bus daemon. Neither is started by the bus on demand: a test starts them
// when it wants, before or after the program. Either can be told to
// misbehave: leave mid-call, never answer, answer with other types.
class FakeEdsServer : public QObject
{
    Q_OBJECT

public:
    static const QString registryName;
    static const QString factoryName;

    // One source of the registry. `data` is the key-file text the real
    // registry gives; anything else is sent as given (a number, …).
    struct Source {
        QString uid;
        QVariant data;
    };

    // What to do when a method is called, for one calendar or for all.
    enum class Misbehaviour {
        // Never answer (the caller waits for its timeout).
        Stall,
        // Answer with other types than the real server: OpenCalendar with a
        // single string, GetObjectList with a string, GetView with a string,
        // GetTimezone with a number, GetManagedObjects with a string.
        WrongTypes,
        // Leave the bus without answering (as a factory that ends).
        Leave,
    };

    explicit FakeEdsServer(QObject *parent = nullptr);
    ~FakeEdsServer() override;

    // A local calendar with its parent, as the real registry holds them.
    static QString calendarData(const QString &displayName, const QString &color = {},
                                const QString &parent = {}, bool enabled = true);
    static QString accountData(const QString &displayName);

    // The registry's sources, given to the next GetManagedObjects (no
    // change is announced).
    void setSources(const QList<Source> &sources);
    // The events of a calendar (VEVENT texts, given back as they are) and
    // the zones only it knows (VTIMEZONE texts by TZID).
    void setEvents(const QString &uid, const QStringList &events);
    void setZone(const QString &uid, const QString &tzid, const QString &vtimezone);

    // Takes the names on the bus (again, after leaving).
    void startRegistry();
    void startFactory();
    // Ends the connection: the name and every object on it are gone, and
    // calls not answered yet fail at once.
    void stopFactory();
    void stopRegistry();
    bool factoryRunning() const;
    // The factory's connection (not connected while it is stopped).
    QDBusConnection factoryBus() const { return connection(false); }

    // `uid` empty: for every calendar (and for the registry).
    void misbehave(const QString &method, Misbehaviour misbehaviour, const QString &uid = {});
    void behave();

    // A signal on the view of `uid`'s calendar, from the factory.
    void emitViewSignal(const QString &uid, const QString &member, const QVariantList &arguments);
    QString viewPath(const QString &uid) const;
    bool viewStarted(const QString &uid) const;

    // Every method call received, as "Method uid argument…".
    QStringList calls() const { return m_calls; }
    int callCount(const QString &method, const QString &uid = {}) const;

signals:
    void called(const QString &method);

private:
    class Objects;
    struct Opened {
        QString uid;
        bool open = false;
    };
    struct View {
        QString uid;
        bool started = false;
    };

    void handle(const QDBusMessage &message, bool registry);
    void handleRegistry(const QDBusMessage &message);
    void handleFactory(const QDBusMessage &message);
    void handleCalendar(const QDBusMessage &message, const QString &uid);
    void handleView(const QDBusMessage &message);
    // Applies a misbehaviour; true when the call is dealt with.
    bool misbehaved(const QDBusMessage &message, const QString &uid, bool registry);
    void reply(const QDBusMessage &message, const QVariantList &arguments, bool registry = false);
    void fail(const QDBusMessage &message, const QString &name, const QString &text, bool registry = false);
    QDBusMessage managedObjects(const QDBusMessage &call) const;
    QVariantMap sourceProperties(const Source &source) const;
    QString sourcePath(int index) const;
    QDBusConnection connection(bool registry) const;

    QList<Source> m_sources;
    QHash<QString, QStringList> m_events;
    QHash<QString, QHash<QString, QString>> m_zones;
    QMap<std::pair<QString, QString>, Misbehaviour> m_misbehaviours;
    QStringList m_calls;
    QString m_registryConnection;
    QString m_factoryConnection;
    std::unique_ptr<Objects> m_registryObjects;
    std::unique_ptr<Objects> m_factoryObjects;
    // Stands for the factory's process id in its paths: each start is a new
    // process.
    int m_instance = 1000;
    int m_next = 1;
    QHash<QString, Opened> m_calendars;
    QHash<QString, View> m_views;
    // Calls left unanswered, kept so the caller sees no error either.
    QList<QDBusMessage> m_stalled;
};
