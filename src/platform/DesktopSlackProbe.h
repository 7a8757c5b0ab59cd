#pragma once

#include "shared/SlackProbe.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

// Looks for Slack's desktop entries (Debian package, Flatpak, Snap) where
// the desktop lists its applications, and draws the icon such an entry
// names.
class DesktopSlackProbe final : public SlackProbe
{
public:
    bool slackInstalled() override;

    // The picture of the desktop entry at `entryPath` ("Icon=" of its
    // "[Desktop Entry]" group), at most `iconPixels` a side. The entry and a
    // picture named by its path are outside input: read off the main thread
    // on the icon lane, only as regular files opened without blocking, and
    // decoded within a budget. A name is looked up in the icon theme on the
    // main thread. `done` runs once, on the main thread, unless `owner` is
    // gone by then; a null image when there is none.
    using IconDone = std::function<void(const QImage &icon)>;
    static void loadIcon(const QString &entryPath, QObject *owner, IconDone done);

    // The "Icon=" value of a desktop entry's text; empty when it has none.
    static QString iconField(const QByteArray &entry);

    static constexpr int iconPixels = 128;
};
