#include "EdsSources.h"

#include <QHash>

#include <algorithm>

#include <glib.h>

using namespace Qt::StringLiterals;

namespace EdsSources {

namespace {

QString takeString(gchar *text)
{
    QString value = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return value;
}

} // namespace

std::optional<Source> parse(const QString &uid, const QByteArray &data)
{
    if (uid.isEmpty())
        return std::nullopt;
    GKeyFile *file = g_key_file_new();
    // Every translation kept: without it GLib keeps only those of the
    // process's locale, and the French name is lost outside a French one.
    const bool loaded = g_key_file_load_from_data(file, data.constData(), gsize(data.size()),
                                                  G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)
        && g_key_file_has_group(file, "Data Source");
    std::optional<Source> source;
    if (loaded) {
        source.emplace();
        source->uid = uid;
        source->displayName = takeString(g_key_file_get_locale_string(file, "Data Source", "DisplayName", "fr", nullptr));
        source->parent = takeString(g_key_file_get_string(file, "Data Source", "Parent", nullptr));
        GError *error = nullptr;
        const gboolean enabled = g_key_file_get_boolean(file, "Data Source", "Enabled", &error);
        // Absent or unreadable: enabled, as the server takes it.
        source->enabled = error ? true : bool(enabled);
        g_clear_error(&error);
        source->isCalendar = g_key_file_has_group(file, "Calendar");
        if (source->isCalendar) {
            const QString colour = takeString(g_key_file_get_string(file, "Calendar", "Color", nullptr)).trimmed();
            source->color = colour.isEmpty() ? QColor() : QColor::fromString(colour);
        }
    }
    g_key_file_free(file);
    return source;
}

QList<CalendarInfo> enabledCalendars(const ObjectManagerMirror::Objects &objects)
{
    QHash<QString, Source> sources;
    for (const ObjectManagerMirror::Interfaces &interfaces : objects) {
        const QVariantMap properties = interfaces.value(QString::fromLatin1(sourceInterface));
        const QVariant uid = properties.value(u"UID"_s);
        const QVariant data = properties.value(u"Data"_s);
        if (uid.typeId() != QMetaType::QString || data.typeId() != QMetaType::QString)
            continue;
        if (std::optional<Source> source = parse(uid.toString(), data.toString().toUtf8()))
            sources.insert(source->uid, *source);
    }

    const auto enabledWithParents = [&](const Source &source) {
        const Source *at = &source;
        // A chain longer than any real one is a loop.
        for (int depth = 0; depth < 32; ++depth) {
            if (!at->enabled)
                return false;
            const auto parent = sources.constFind(at->parent);
            if (at->parent.isEmpty() || parent == sources.cend())
                return true;
            at = &*parent;
        }
        return false;
    };

    QList<CalendarInfo> calendars;
    for (const Source &source : std::as_const(sources)) {
        if (!source.isCalendar || !enabledWithParents(source))
            continue;
        CalendarInfo info;
        info.id = source.uid;
        info.title = source.displayName;
        info.color = source.color;
        info.source = sources.value(source.parent).displayName;
        calendars.append(info);
    }
    std::sort(calendars.begin(), calendars.end(), [](const CalendarInfo &a, const CalendarInfo &b) {
        const int byTitle = a.title.localeAwareCompare(b.title);
        return byTitle != 0 ? byTitle < 0 : a.id < b.id;
    });
    return calendars;
}

} // namespace EdsSources
