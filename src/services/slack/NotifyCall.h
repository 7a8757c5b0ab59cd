#pragma once

#include <QString>
#include <optional>

struct DBusMessage;

// One org.freedesktop.Notifications.Notify call as a monitor sees it on the
// session bus. Any application may send one, with any arguments: only a
// method call of that interface and member with the daemon's signature
// (susssasa{sv}i) is read; everything else gives none.
struct NotifyCall
{
    QString appName;
    QString summary;
    QString body;
    // The "desktop-entry" hint when it is a string; empty otherwise.
    QString desktopEntry;

    static std::optional<NotifyCall> fromMessage(DBusMessage *message);

    bool operator==(const NotifyCall &) const = default;
};
