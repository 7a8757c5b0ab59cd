#include "DBusMenuExporter.h"

#include <QHash>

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

// A key as menu hosts read it: the X key symbol's name ("comma", not ","),
// which they turn back into a key with the toolkit's own parser.
QString keyName(Qt::Key key)
{
    static const QHash<int, QString> punctuation{
        {Qt::Key_Space, u"space"_s},         {Qt::Key_Exclam, u"exclam"_s},
        {Qt::Key_QuoteDbl, u"quotedbl"_s},   {Qt::Key_NumberSign, u"numbersign"_s},
        {Qt::Key_Dollar, u"dollar"_s},       {Qt::Key_Percent, u"percent"_s},
        {Qt::Key_Ampersand, u"ampersand"_s}, {Qt::Key_Apostrophe, u"apostrophe"_s},
        {Qt::Key_ParenLeft, u"parenleft"_s}, {Qt::Key_ParenRight, u"parenright"_s},
        {Qt::Key_Asterisk, u"asterisk"_s},   {Qt::Key_Plus, u"plus"_s},
        {Qt::Key_Comma, u"comma"_s},         {Qt::Key_Minus, u"minus"_s},
        {Qt::Key_Period, u"period"_s},       {Qt::Key_Slash, u"slash"_s},
        {Qt::Key_Colon, u"colon"_s},         {Qt::Key_Semicolon, u"semicolon"_s},
        {Qt::Key_Less, u"less"_s},           {Qt::Key_Equal, u"equal"_s},
        {Qt::Key_Greater, u"greater"_s},     {Qt::Key_Question, u"question"_s},
        {Qt::Key_At, u"at"_s},               {Qt::Key_BracketLeft, u"bracketleft"_s},
        {Qt::Key_Backslash, u"backslash"_s}, {Qt::Key_BracketRight, u"bracketright"_s},
        {Qt::Key_Underscore, u"underscore"_s}, {Qt::Key_QuoteLeft, u"grave"_s},
        {Qt::Key_BraceLeft, u"braceleft"_s}, {Qt::Key_Bar, u"bar"_s},
        {Qt::Key_BraceRight, u"braceright"_s}, {Qt::Key_AsciiTilde, u"asciitilde"_s},
        {Qt::Key_Return, u"Return"_s},       {Qt::Key_Escape, u"Escape"_s},
        {Qt::Key_Tab, u"Tab"_s},             {Qt::Key_Backspace, u"BackSpace"_s},
        {Qt::Key_Delete, u"Delete"_s},
    };
    const auto it = punctuation.constFind(int(key));
    if (it != punctuation.constEnd())
        return *it;
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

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
        keys << keyName(combination.key());
        chords << keys;
    }
    return chords;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(Builder build, Activator activate, IconMaker icon, Opening opening,
                                   QObject *parent)
    : QObject(parent)
    , m_build(std::move(build))
    , m_activate(std::move(activate))
    , m_icon(std::move(icon))
    , m_opening(std::move(opening))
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
    if (id != 0)
        return false;
    if (m_opening)
        m_opening();
    return refresh();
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
