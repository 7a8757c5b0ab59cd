#pragma once

#include <QString>
#include <QStringView>

// The texts of a track (title, artist, album) as players send them are
// outside input: any length, line breaks, control characters. The views
// show one line each, so before a text reaches them it is made one short
// line: every line break or control character (a run of them counts as one)
// becomes one space, none is kept at either end, and a text longer than
// `maximumLength` is cut there, ending with "…". Nothing else changes.
namespace TrackText {

// In UTF-16 code units, the "…" included; far beyond any real title.
inline constexpr qsizetype maximumLength = 256;

QString clean(QStringView text);

} // namespace TrackText
