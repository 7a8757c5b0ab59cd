#pragma once

#include <QString>
#include <QStringView>

// The texts of a track (title, artist, album) as players send them are
// outside input: any length, line breaks, control characters, invisible
// ones. The views show one line each, so before a text reaches them it is
// made one short line: every line break or control character (a run of them
// counts as one) becomes one space, none is kept at either end, format
// characters are removed (bidirectional embeddings, overrides and isolates,
// zero-width spaces, the byte-order mark, soft hyphens: they would reverse or
// hide what is drawn), and a text longer than `maximumLength` is cut there,
// ending with "…". The two joiners (U+200C, U+200D) are kept only between
// two visible characters that are not spaces, where they shape scripts and emoji sequences and
// can hide nothing. Nothing else changes, and cleaning a clean text gives it
// back unchanged.
//
// The helper cleans once, before a text crosses the pipe; Orvo cleans what
// it reads again, as it trusts no line.
namespace TrackText {

// In UTF-16 code units, the "…" included; far beyond any real title.
inline constexpr qsizetype maximumLength = 256;

QString clean(QStringView text);

} // namespace TrackText
