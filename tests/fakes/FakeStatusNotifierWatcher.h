#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusServiceWatcher;

// A scripted org.kde.StatusNotifierWatcher with the host that reads the items,
// on the session bus through a connection of its own; each start() is a new
// connection, so a stop() and start() is a panel that restarts (the name
// changes owner).
//
// Recorded with Debian's status-notifier-watcher (dbus-monitor on a private
// bus): it owns org.kde.StatusNotifierWatcher a moment before its object at
// /StatusNotifierWatcher exists, so a registration sent as soon as the name
// appears fails with UnknownObject; the fake does the same (objectDelayMs).
// The interface and its behaviour follow the freedesktop/KDE
// StatusNotifierItem protocol documentation: RegisterStatusNotifierItem takes
// a bus name (the item is at /StatusNotifierItem) or an object path (the item
// is the caller's); KDE's watcher names the item service + path
// (status-notifier-watcher announces and lists the bus name alone: the item
// relies on neither); an item already known is not announced twice; the
// watcher checks the item exists before announcing
// StatusNotifierItemRegistered, and forgets it (StatusNotifierItemUnregistered)
// when its bus name leaves. As a host it then reads the item's properties
// (GetAll) and its menu's layout (com.canonical.dbusmenu GetLayout, the whole
// tree, all properties).
//
// It can misbehave: never answer the registration, or refuse it.
class FakeStatusNotifierWatcher : public QDBusVirtualObject
{
    Q_OBJECT
public:
    enum class Mode { Normal, Stall, Refuse };
    Q_ENUM(Mode)

    FakeStatusNotifierWatcher();
    ~FakeStatusNotifierWatcher() override;

    // Takes the name on a new connection; false when the name is taken.
    bool start();
    // Leaves the bus; items are forgotten.
    void stop();
    bool isRunning() const { return m_running; }

    Mode mode = Mode::Normal;
    // How long after taking the name the watcher's object appears.
    int objectDelayMs = 150;

    // "service/path" of the items announced, in order.
    QStringList items;
    // Every RegisterStatusNotifierItem argument received.
    QStringList registrations;
    // The properties of the last item read, and its menu's layout as
    // (id, label or type) lines, "-" for separators, in order.
    QVariantMap itemProperties;
    QStringList menuLines;
    // The raw layout properties of the last menu read, by item id.
    QMap<int, QVariantMap> menuProperties;

    // Sends a dbusmenu "clicked" event to the last item's menu entry `id`.
    void click(int id);
    // Asks the last item's menu to prepare itself, then reads its layout again.
    void reopenMenu();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

signals:
    void itemRegistered(const QString &item);
    void itemUnregistered(const QString &item);
    void menuRead();

private:
    void readItem(const QString &service, const QString &path, const QString &id);
    void readMenu();

    QDBusConnection m_bus;
    QString m_connectionName;
    bool m_running = false;
    QDBusServiceWatcher *m_itemWatcher = nullptr;
    QString m_lastService;
    QString m_lastMenuPath;
};
