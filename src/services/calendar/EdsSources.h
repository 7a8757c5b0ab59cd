#pragma once

#include "platform/ObjectManagerMirror.h"
#include "services/calendar/CalendarInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The calendar server's sources as its registry publishes them on the bus:
// one object per source under /org/gnome/evolution/dataserver/SourceManager,
// with its UID and its settings as key-file text (Data).
namespace EdsSources {

inline constexpr auto registryService = "org.gnome.evolution.dataserver.Sources5";
inline constexpr auto registryRoot = "/org/gnome/evolution/dataserver/SourceManager";
inline constexpr auto sourceInterface = "org.gnome.evolution.dataserver.Source";

// What the program reads of one source's key file.
struct Source {
    QString uid;
    // In French where the file has it ("DisplayName[fr]"), else as written.
    QString displayName;
    QString parent;
    bool enabled = true;
    // Has a [Calendar] group: the source holds events.
    bool isCalendar = false;
    // Invalid when the file names none or one that is not a colour.
    QColor color;
};

// Nothing for text that is not a key file or has no [Data Source] group.
std::optional<Source> parse(const QString &uid, const QByteArray &data);

// The enabled calendars among `objects` (a source and all its parents
// enabled), each with its account's name; sorted by title. Objects of
// another shape are skipped.
QList<CalendarInfo> enabledCalendars(const ObjectManagerMirror::Objects &objects);

} // namespace EdsSources
