#pragma once

#include <QString>

#include <atomic>
#include <thread>

// Keeps the notification store that the Slack service reads: the desktop
// keeps no history of notifications, so while the program runs, a monitor
// connection of its own watches the session bus for calls to
// org.freedesktop.Notifications.Notify and appends those of Slack to the
// store (one SQLite database, written from the recorder's thread only).
// When the bus refuses the monitor, nothing is recorded and the store reads
// as not accessible.
class NotificationRecorder
{
public:
    NotificationRecorder();
    ~NotificationRecorder();

    // Starts watching (once); the answer of the bus arrives later.
    void start();
    void stop();

    // Appends one notification of `bundleID` to the store at `path`,
    // creating the folder (0700) and the database as needed. False when it
    // cannot be written. Used by the recorder thread and by tests.
    static bool append(const QString &path, const QString &bundleID, const QString &title, const QString &subtitle,
                       const QString &body, double deliveredSeconds);
    // Whether a Notify call comes from Slack: its application name, or the
    // desktop entry it names.
    static bool isSlack(const QString &appName, const QString &desktopEntry);

private:
    void run();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
};
