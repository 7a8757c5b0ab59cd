#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

// Desktop notifications through the freedesktop notification server
// (org.freedesktop.Notifications on the session bus). Posting needs no
// permission here: notifications count as authorised when a server is there.
namespace SystemNotifier {

// Asks whether notifications can be shown. `completion`, when given, gets
// true when a notification server is on the bus; it always runs on the main
// thread, on a later turn than the call. Failures read as false.
void requestAuthorization(std::function<void(bool)> completion = {});

// Shows a notification with `title` and `body` at once, as a new one each
// time, without sound. May be called from any thread; failures (no server)
// are ignored. The body is shown as plain text.
void post(const QString &title, const QString &body);

} // namespace SystemNotifier
