#pragma once

#include <QString>
#include <QStringList>

// Opens an application from its XDG desktop entry: the `Exec` line of the
// [Desktop Entry] group, split by the entry's own quoting rules, field codes
// dropped, started detached with an argument list (never through a shell).
namespace DesktopEntryLauncher {

// The first existing entry of `desktopIds` in the application folders.
QString find(const QStringList &desktopIds);

// A string value of a desktop entry with its escapes undone (`\s`, `\n`,
// `\t`, `\r`, `\\`); any other backslash is kept.
QString unescapeValue(const QString &value);

// The program and its arguments for an `Exec` value as the entry writes it:
// its string escapes undone first, then split by the Exec quoting rules
// (inside double quotes a backslash escapes the next character), field
// codes dropped and "%%" read as "%", in quotes too. Empty when malformed.
QStringList execArguments(const QString &exec);

// Starts the application of `entryPath`; false when it cannot.
bool launch(const QString &entryPath);

// The system music application (Rhythmbox) and Spotify, as Debian, Flatpak
// and Snap install them.
QStringList musicDesktopIds();
QStringList spotifyDesktopIds();

} // namespace DesktopEntryLauncher
