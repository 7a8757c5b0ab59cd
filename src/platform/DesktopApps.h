#pragma once

#include <QStringList>

// Whether an application is installed, from the desktop entries the desktop
// itself lists: `applications/` under $XDG_DATA_HOME and every $XDG_DATA_DIRS
// folder, plus the Flatpak (user and system) and Snap export folders, which
// are not always on XDG_DATA_DIRS.
namespace DesktopApps {

// The folders searched for desktop entries, most personal first.
QStringList applicationDirs();

// True when a desktop entry named one of `desktopIds` ("slack.desktop",
// "com.slack.Slack.desktop"…) exists in one of `dirs`.
bool isInstalled(const QStringList &desktopIds, const QStringList &dirs = applicationDirs());

// The desktop entry names under which Slack installs itself (Debian package,
// Flatpak, Snap).
QStringList slackDesktopIds();

} // namespace DesktopApps
