#pragma once

#include "shared/MainQueue.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

// Deletes the shelf's copies of data that was sent to a nearby device once
// the share is done: at once when it failed; when it went through, as soon
// as the sending program has read the copy (it closes the file after
// reading: inotify), or after a time-out when it never does. Copies still
// waiting when the reaper goes (the program quits) are deleted then. Only
// owned copies are ever deleted. Main thread.
class SharedCopyReaper : public QObject
{
    Q_OBJECT
public:
    explicit SharedCopyReaper(QObject *parent = nullptr);
    ~SharedCopyReaper() override;

    static constexpr std::chrono::minutes timeout{10};

    // Starts watching `path` before it is handed over, so a read that
    // happens while the share call runs is seen.
    void watch(const QString &path);
    // The share of `path` is over: `sent` says whether it went through.
    void shareDone(const QString &path, bool sent);

    int waitingCount() const { return int(m_waiting.size()); }

signals:
    void reaped(const QString &path);

private:
    struct Waiting {
        QString path;
        bool read = false;
        bool shareOver = false;
        MainQueue::Handle timeout = 0;
    };
    void readEvents();
    void finish(int watch, bool reap);
    int watchOf(const QString &path) const;

    int m_fd = -1;
    QHash<int, Waiting> m_waiting;
    int m_nextUnwatched = -1;
};
