#pragma once

#include "app/StatusMenuModel.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// One node of a menu layout as com.canonical.dbusmenu sends it: (ia{sv}av),
// the children each wrapped in a variant.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
Q_DECLARE_METATYPE(DBusMenuLayoutItem)

// The properties of one item, as GetGroupProperties and ItemsPropertiesUpdated send them: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(DBusMenuItemProperties)
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;
Q_DECLARE_METATYPE(DBusMenuItemPropertiesList)

// The names of removed properties of one item: (ias).
struct DBusMenuItemKeys {
    int id = 0;
    QStringList names;
};
Q_DECLARE_METATYPE(DBusMenuItemKeys)
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;
Q_DECLARE_METATYPE(DBusMenuItemKeysList)

// One event of EventGroup: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
Q_DECLARE_METATYPE(DBusMenuEvent)
using DBusMenuEventList = QList<DBusMenuEvent>;
Q_DECLARE_METATYPE(DBusMenuEventList)

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

// The status menu published on the session bus with the com.canonical.dbusmenu
// protocol (version 3), which tray hosts of the StatusNotifierItem kind read
// to draw the menu themselves. The entries come from `build` each time a host
// asks; the item ids are the entries' positions (from 1; 0 is the root), and
// the revision grows whenever the entries differ from the last ones sent.
// A "clicked" event runs `activate` with the entry clicked.
class DBusMenuExporter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version CONSTANT)
    Q_PROPERTY(QString TextDirection READ textDirection CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath CONSTANT)

public:
    using Builder = std::function<QList<StatusMenuModel::Entry>()>;
    using Activator = std::function<void(const StatusMenuModel::Entry &)>;
    using IconMaker = std::function<QByteArray(const QString &symbol)>;
    // Told when a host is about to show the menu, before it is built.
    using Opening = std::function<void()>;

    DBusMenuExporter(Builder build, Activator activate, IconMaker icon, Opening opening = {},
                     QObject *parent = nullptr);

    static void registerTypes();

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }
    uint revision() const { return m_revision; }

    // The properties sent for `entry` (label with its underscores doubled,
    // type, enabled, toggle, shortcut, icon).
    QVariantMap propertiesOf(const StatusMenuModel::Entry &entry) const;

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayoutItem &layout);
    DBusMenuItemPropertiesList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const DBusMenuEventList &events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

signals:
    void ItemsPropertiesUpdated(const DBusMenuItemPropertiesList &updatedProps, const DBusMenuItemKeysList &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Builds the entries afresh; a new revision (and LayoutUpdated) when they changed.
    bool refresh();
    static QVariantMap filtered(const QVariantMap &properties, const QStringList &names);

    Builder m_build;
    Activator m_activate;
    IconMaker m_icon;
    Opening m_opening;
    QList<StatusMenuModel::Entry> m_entries;
    uint m_revision = 1;
};
