// The calendar server's sources: each one's settings are key-file text
// (Data) that any program of the user's may have written. The input builds
// a few sources, each with a UID and a key file of the server's groups and
// keys ("[Data Source]" with DisplayName, its translations, Parent and
// Enabled; "[Calendar]" with Color), values well formed or not, lines of any
// kind between them, or bytes as they are; parents chain the sources, loops
// included. The key-file reading happens in GLib, which libFuzzer does not
// see into. Checked:
// - a key file built well is read as written: its UID, its French name
//   when it has one (else its name), its parent, whether it is enabled
//   (only "false" turns it off), whether it holds events, its colour;
// - the enabled calendars are calendars whose every parent is enabled
//   (none in a loop), each once, sorted by title, and every such calendar
//   is among them.
#include "FuzzedInput.h"
#include "services/calendar/EdsSources.h"

#include <QColor>
#include <QHash>
#include <QSet>

using fuzzinput::check;

namespace {

struct Written {
    QString uid;
    QByteArray data;
    bool wellFormed = true;
    EdsSources::Source source;
};

const QStringList uids{u"system-calendar"_qs, u"birthdays"_qs, u"work"_qs, u"account-1"_qs, u"home"_qs, u"loop"_qs};

// A value for a key file: one line, no leading spaces (GLib trims them).
QByteArray keyValue(fuzzinput::Bytes &in, qsizetype max = 16)
{
    QByteArray value;
    for (const char c : in.raw(max)) {
        if (std::isalnum(uchar(c)) || c == ' ' || c == '-' || c == '#' || (uchar(c) >= 0x80))
            value += c;
    }
    return QString::fromUtf8(value).toUtf8().trimmed();
}

Written source(fuzzinput::Bytes &in)
{
    Written out;
    out.uid = in.pick(uids);
    out.source.uid = out.uid;
    QByteArray &data = out.data;
    if (in.below(10) == 0) {
        data = in.raw(64);
        out.wellFormed = false;
        return out;
    }
    if (in.flag())
        data += "# a comment\n\n";
    data += "[Data Source]\n";
    const QByteArray name = keyValue(in);
    if (in.below(4) != 0)
        data += "DisplayName=" + name + "\n";
    else
        out.wellFormed = false; // the name depends on the locale's fallbacks
    if (in.flag()) {
        const QByteArray french = keyValue(in);
        data += "DisplayName[fr]=" + french + "\n";
        out.source.displayName = QString::fromUtf8(french);
    } else {
        out.source.displayName = QString::fromUtf8(name);
    }
    if (in.flag()) {
        const QString parent = in.pick(uids);
        data += "Parent=" + parent.toUtf8() + "\n";
        out.source.parent = parent;
    }
    switch (in.below(5)) {
    case 0: data += "Enabled=false\n"; out.source.enabled = false; break;
    case 1: data += "Enabled=true\n"; break;
    case 2: data += "Enabled=" + keyValue(in, 6) + "\n"; out.wellFormed = false; break;
    default: break;
    }
    if (in.flag()) {
        data += "\n[Calendar]\n";
        out.source.isCalendar = true;
        if (in.flag()) {
            static const QList<QByteArray> colours{"#3465a4", "#f00", "red", "#12345", "#ff00ff80", "not a colour", ""};
            const QByteArray colour = in.below(4) == 0 ? keyValue(in, 10) : in.pick(colours);
            data += "Color=" + colour + "\n";
            out.source.color = colour.trimmed().isEmpty() ? QColor() : QColor::fromString(QString::fromUtf8(colour.trimmed()));
        }
        if (in.flag())
            data += "BackendName=local\n";
    }
    if (in.below(6) == 0) {
        data += in.raw(24);
        out.wellFormed = false;
    }
    return out;
}

void checkCalendars(const QList<Written> &written, const QList<CalendarInfo> &calendars)
{
    // What was read of each UID (the last source of a UID wins).
    QHash<QString, EdsSources::Source> read;
    for (const Written &one : written) {
        if (std::optional<EdsSources::Source> source = EdsSources::parse(one.uid, one.data))
            read.insert(one.uid, *source);
    }
    const auto enabledWithParents = [&](const QString &uid) {
        QSet<QString> seen;
        QString at = uid;
        while (read.contains(at)) {
            if (seen.contains(at) || !read.value(at).enabled)
                return false;
            seen.insert(at);
            const QString parent = read.value(at).parent;
            if (parent.isEmpty())
                return true;
            at = parent;
        }
        return true;
    };
    QSet<QString> listed;
    for (qsizetype i = 0; i < calendars.size(); ++i) {
        const CalendarInfo &calendar = calendars.at(i);
        check(read.contains(calendar.id) && read.value(calendar.id).isCalendar);
        check(enabledWithParents(calendar.id));
        check(!listed.contains(calendar.id));
        listed.insert(calendar.id);
        check(calendar.title == read.value(calendar.id).displayName);
        if (i > 0)
            check(calendars.at(i - 1).title.localeAwareCompare(calendar.title) <= 0);
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it->isCalendar && enabledWithParents(it.key()))
            check(listed.contains(it.key()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    QList<Written> written;
    ObjectManagerMirror::Objects objects;
    for (unsigned n = 1 + in.below(5); n > 0 && !in.empty(); --n) {
        const Written one = source(in);
        written.append(one);
        QVariantMap properties;
        properties.insert(u"UID"_qs, one.uid);
        properties.insert(u"Data"_qs, QString::fromUtf8(one.data));
        objects[u"/org/gnome/evolution/dataserver/SourceManager/Source_"_qs + QString::number(n)]
               [QString::fromLatin1(EdsSources::sourceInterface)] = properties;

        const std::optional<EdsSources::Source> read = EdsSources::parse(one.uid, one.data);
        check(!EdsSources::parse(QString(), one.data));
        if (!one.wellFormed)
            continue;
        check(read.has_value());
        check(read->uid == one.source.uid && read->displayName == one.source.displayName
              && read->parent == one.source.parent && read->enabled == one.source.enabled
              && read->isCalendar == one.source.isCalendar && read->color == one.source.color);
    }
    // What the registry gives travels as text: the objects are read in path
    // order, and the same UID twice keeps the last.
    QList<Written> inOrder;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap properties = it->first();
        inOrder.append({properties.value(u"UID"_qs).toString(), properties.value(u"Data"_qs).toString().toUtf8(), false, {}});
    }
    checkCalendars(inOrder, EdsSources::enabledCalendars(objects));
    return 0;
}
