#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class NotificationDatabase;

// Keeps the notification store that the Slack service reads: the desktop
// keeps no history of notifications, so while recording is on, a monitor
// connection of its own watches the session bus for calls to
// org.freedesktop.Notifications.Notify and appends those of Slack to the
// store (NotificationStore, written from the recorder's thread only).
//
// The thread sleeps until the bus brings a message or the owner asks for
// something; it wakes on a timer only to retry a write or to drop records
// past the store's age bound (hourly). A write the store refuses for the
// moment (locked by another process, no space) waits in a bounded queue and
// is retried. When the bus refuses the monitor, nothing is recorded and the
// store reads as not accessible.
class NotificationRecorder
{
public:
    struct Options
    {
        QString path;
        // The topmost folder of the store that is ours.
        QString root;
        // What may wait for the store; past it the oldest are dropped.
        int queueLimit = 1000;
        qsizetype queueBytes = 16 * 1024 * 1024;
        // How long one write waits for the store's lock.
        int busyTimeout = 50;
        // Told whether the bus accepted the monitor (none: nobody).
        std::shared_ptr<NotificationDatabase> database;
    };

    // The store of NotificationDatabase, telling `database` whether the bus
    // accepted the monitor.
    explicit NotificationRecorder(std::shared_ptr<NotificationDatabase> database);
    explicit NotificationRecorder(Options options);
    // Writes what still waits (waiting at most a second for the store).
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder &) = delete;
    NotificationRecorder &operator=(const NotificationRecorder &) = delete;

    // On: watches the bus and records (the bus's answer arrives later). Off:
    // closes the monitor at once; what already waits is still written.
    void setRecording(bool on);
    // Drops what waits and removes the store with its copies set aside.
    // Recording, if on, goes on in a new store.
    void erase();

    // The monitor is accepted and watching.
    bool isMonitoring() const { return m_monitoring; }
    // Notifications waiting for the store, and those dropped past the
    // queue's bound since start.
    int waiting() const { return m_waiting; }
    int dropped() const { return m_dropped; }

    // Whether a Notify call comes from Slack: its application name, or the
    // desktop entry it names.
    static bool isSlack(const QString &appName, const QString &desktopEntry);

private:
    class Loop;

    void run();
    void wake();

    Options m_options;
    std::thread m_thread;
    int m_wakeFd = -1;
    std::mutex m_mutex;
    bool m_want = false;
    bool m_quit = false;
    int m_eraseRequests = 0;
    std::atomic<bool> m_monitoring {false};
    std::atomic<int> m_waiting {0};
    std::atomic<int> m_dropped {0};
};
