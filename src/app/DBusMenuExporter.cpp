#include "DBusMenuExporter.h"

#include "shared/Log.h"

#include <QDBusMetaType>

using namespace Qt::StringLiterals;

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant wrapped;
        argument >> wrapped;
        const QVariant value = wrapped.variant();
        DBusMenuLayoutItem child;
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> child;
        else if (value.canConvert<DBusMenuLayoutItem>())
            child = value.value<DBusMenuLayoutItem>();
        item.children.append(child);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item)
{
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item)
{
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {

// A key sequence as dbusmenu writes shortcuts: the modifiers by their
// names, then the key.
QList<QStringList> shortcutOf(const QKeySequence &sequence)
{
    QList<QStringList> chords;
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        QStringList keys;
        const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
        if (modifiers & Qt::ControlModifier)
            keys << u"Control"_s;
        if (modifiers & Qt::AltModifier)
            keys << u"Alt"_s;
        if (modifiers & Qt::ShiftModifier)
            keys << u"Shift"_s;
        if (modifiers & Qt::MetaModifier)
            keys << u"Super"_s;
        keys << QKeySequence(combination.key()).toString(QKeySequence::PortableText);
        chords << keys;
    }
    return chords;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(Builder build, Activator activate, IconMaker icon, QObject *parent)
    : QObject(parent)
    , m_build(std::move(build))
    , m_activate(std::move(activate))
    , m_icon(std::move(icon))
{
    registerTypes();
    m_entries = m_build();
}

void DBusMenuExporter::registerTypes()
{
    static const bool once = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        qDBusRegisterMetaType<QList<QStringList>>();
        return true;
    }();
    Q_UNUSED(once);
}

QVariantMap DBusMenuExporter::propertiesOf(const StatusMenuModel::Entry &entry) const
{
    QVariantMap properties;
    if (entry.isSeparator()) {
        properties.insert(u"type"_s, u"separator"_s);
        return properties;
    }
    // An underscore marks a mnemonic in dbusmenu labels; ours are plain text.
    properties.insert(u"label"_s, QString(entry.title).replace(u'_', u"__"_s));
    if (!entry.enabled)
        properties.insert(u"enabled"_s, false);
    if (entry.checkable) {
        properties.insert(u"toggle-type"_s, u"checkmark"_s);
        properties.insert(u"toggle-state"_s, entry.checked ? 1 : 0);
    }
    if (!entry.shortcut.isEmpty())
        properties.insert(u"shortcut"_s, QVariant::fromValue(shortcutOf(entry.shortcut)));
    if (!entry.symbol.isEmpty() && m_icon) {
        const QByteArray png = m_icon(entry.symbol);
        if (!png.isEmpty())
            properties.insert(u"icon-data"_s, png);
    }
    return properties;
}

QVariantMap DBusMenuExporter::filtered(const QVariantMap &properties, const QStringList &names)
{
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names) {
        const auto it = properties.constFind(name);
        if (it != properties.constEnd())
            kept.insert(name, *it);
    }
    return kept;
}

bool DBusMenuExporter::refresh()
{
    QList<StatusMenuModel::Entry> entries = m_build();
    if (entries == m_entries)
        return false;
    m_entries = std::move(entries);
    ++m_revision;
    emit LayoutUpdated(m_revision, 0);
    return true;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                 DBusMenuLayoutItem &layout)
{
    // The menu is flat: the root holds every entry, entries hold nothing.
    layout = DBusMenuLayoutItem{};
    layout.id = parentId;
    if (parentId == 0) {
        layout.properties = filtered({{u"children-display"_s, u"submenu"_s}}, propertyNames);
        if (recursionDepth != 0) {
            for (qsizetype i = 0; i < m_entries.size(); ++i)
                layout.children.append({int(i + 1), filtered(propertiesOf(m_entries.at(i)), propertyNames), {}});
        }
    } else if (parentId > 0 && parentId <= m_entries.size()) {
        layout.properties = filtered(propertiesOf(m_entries.at(parentId - 1)), propertyNames);
    }
    return m_revision;
}

DBusMenuItemPropertiesList DBusMenuExporter::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    DBusMenuItemPropertiesList list;
    for (int id : ids) {
        if (id == 0)
            list.append({0, filtered({{u"children-display"_s, u"submenu"_s}}, propertyNames)});
        else if (id > 0 && id <= m_entries.size())
            list.append({id, filtered(propertiesOf(m_entries.at(id - 1)), propertyNames)});
    }
    return list;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString &name)
{
    if (id > 0 && id <= m_entries.size())
        return QDBusVariant(propertiesOf(m_entries.at(id - 1)).value(name));
    return QDBusVariant(QVariant());
}

void DBusMenuExporter::Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
{
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    if (eventId != u"clicked" || id <= 0 || id > m_entries.size())
        return;
    const StatusMenuModel::Entry entry = m_entries.at(id - 1);
    if (!entry.enabled || entry.isSeparator())
        return;
    if (m_activate)
        m_activate(entry);
}

QList<int> DBusMenuExporter::EventGroup(const DBusMenuEventList &events)
{
    QList<int> errors;
    for (const DBusMenuEvent &event : events) {
        if (event.id < 0 || event.id > m_entries.size())
            errors.append(event.id);
        else
            Event(event.id, event.eventId, event.data, event.timestamp);
    }
    return errors;
}

bool DBusMenuExporter::AboutToShow(int id)
{
    // Only the root opens; it is rebuilt each time, as the status menu is.
    return id == 0 && refresh();
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    QList<int> updates;
    for (int id : ids) {
        if (id < 0 || id > m_entries.size())
            idErrors.append(id);
        else if (AboutToShow(id))
            updates.append(id);
    }
    return updates;
}
