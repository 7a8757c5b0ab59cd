#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QDBusMessage;

// A copy of the objects that a service publishes through
// org.freedesktop.DBus.ObjectManager at `root` (BlueZ, UDisks2, the calendar
// server's sources): read whole with GetManagedObjects at start() and each
// time the service comes (back) on the bus, then kept up to date from
// InterfacesAdded, InterfacesRemoved and PropertiesChanged. Answers and
// signals of another shape are ignored (the copy stays as it was). When the
// service leaves the bus the copy is emptied: nothing it published is known
// any more; an answer still on its way from the instance that left is
// dropped. A signal that comes while a reading is on its way may be older or
// newer than that answer (replies are delivered later than signals): it asks
// for one more reading instead.
class ObjectManagerMirror : public QObject
{
    Q_OBJECT

public:
    // Interface name → its properties.
    using Interfaces = QMap<QString, QVariantMap>;
    // Object path → its interfaces.
    using Objects = QMap<QString, Interfaces>;

    // Why the copy changed.
    enum class Change {
        // The service's first answer since start() or since it came back.
        FirstAnswer,
        // A signal or a later reading of the same instance.
        Update,
        // The service left the bus: the copy is empty.
        ServiceGone,
    };
    Q_ENUM(Change)

    // Property changes are applied for the `followed` interfaces only, or
    // for every interface when the list is empty.
    ObjectManagerMirror(const QDBusConnection &bus, const QString &service, const QString &root,
                        const QStringList &followed = {}, QObject *parent = nullptr);

    // Listens and reads; later calls do nothing.
    void start();
    const Objects &objects() const { return m_objects; }
    // The service is there and has answered.
    bool isLoaded() const { return m_loaded; }

    // The a{sa{sv}} of InterfacesAdded; nothing for another signature.
    static std::optional<Interfaces> interfacesOf(const QVariant &value);
    // The a{oa{sa{sv}}} of GetManagedObjects; nothing for an error or
    // another answer.
    static std::optional<Objects> managedObjectsOf(const QDBusMessage &reply);

signals:
    // The copy changed (objects() is the new one).
    void objectsChanged(const ObjectManagerMirror::Objects &before, ObjectManagerMirror::Change change);
    // A reading got no usable answer (the service missing, stalled, gone
    // mid-call, or an answer of another shape): the copy stays as it was.
    void readingFailed(const QString &why);

public slots:
    // Reads the whole copy again (a service that can be started on demand
    // is started by it).
    void reload();

private slots:
    void serviceGone();
    void interfacesAdded(const QDBusMessage &message);
    void interfacesRemoved(const QDBusMessage &message);
    void propertiesChanged(const QDBusMessage &message);

private:
    bool deferWhileLoading();
    void replace(Objects objects);

    QDBusConnection m_bus;
    QString m_service;
    QString m_root;
    QStringList m_followed;
    bool m_started = false;
    bool m_loading = false;
    bool m_again = false;
    bool m_loaded = false;
    // Counts the service's departures: an answer asked before the last one
    // belongs to an instance that is gone.
    quint64 m_generation = 0;
    Objects m_objects;
};
