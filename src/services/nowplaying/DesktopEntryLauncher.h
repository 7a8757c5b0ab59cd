#pragma once

#include <QString>
#include <QStringList>

// Opens an application from its XDG desktop entry: the `Exec` line of the
// [Desktop Entry] group, split by the entry's own quoting rules, field codes
// dropped, started detached with an argument list (never through a shell).
namespace DesktopEntryLauncher {

// The first existing entry of `desktopIds` in the application folders.
QString find(const QStringList &desktopIds);

// The program and its arguments for an `Exec` value; empty when malformed.
QStringList execArguments(const QString &exec);

// Starts the application of `entryPath`; false when it cannot.
bool launch(const QString &entryPath);

// The system music application (Rhythmbox) and Spotify, as Debian, Flatpak
// and Snap install them.
QStringList musicDesktopIds();
QStringList spotifyDesktopIds();

} // namespace DesktopEntryLauncher
