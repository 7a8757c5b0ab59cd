#pragma once

#include "services/calendar/CalendarStore.h"
#include "services/calendar/FolderWatch.h"
#include "shared/MainQueue.h"

#include <QThreadPool>

#include <memory>

// The user's calendars as a folder of iCalendar files
// ($XDG_DATA_HOME/Orvo/calendars by default): each `.ics` file at the top is
// one calendar, and each sub-folder is one calendar made of the `.ics` files
// inside it (the layout calendar synchronisers write). A calendar's title is
// the file's X-WR-CALNAME (or the sub-folder's `displayname` file), else the
// file or folder name; its colour is COLOR or X-APPLE-CALENDAR-COLOR (or the
// sub-folder's `color` file).
//
// The folders are watched (not each file); files are read and expanded on
// reader threads, several at once, and only those that changed since they
// were last read. What each file gave is kept as events of the window last
// asked for, so a file damaged while being written keeps its last good
// events. A file that takes long to read never holds the others back: the
// answer is given without it (with what it gave before), and it is
// announced once it has been read.
class IcsFolderStore final : public CalendarStore
{
    Q_OBJECT

public:
    explicit IcsFolderStore(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~IcsFolderStore() override;

    static QString defaultFolder();
    // The account title of every calendar of the folder.
    static QString sourceTitle();

    QString folder() const { return m_folder; }

    void open() override;
    void retry() override;
    Status status() const override { return m_status; }
    QList<CalendarInfo> calendars() const override;
    void fetchOccurrences(const QDateTime &from, const QDateTime &to, const QStringList &calendarIds,
                          Occurrences done) override;

    // One calendar of the folder and the files it is made of.
    struct Entry {
        CalendarInfo info;
        QStringList files;
        bool operator==(const Entry &) const = default;
    };

    // What the worker knows of the files; touched by the worker only.
    struct Cache;

private:
    void scan();
    void scanned(const QList<Entry> &entries, bool readable, bool filesChanged);
    void changeSeen();
    void lateRead();

    QString m_folder;
    Status m_status = Status::Connecting;
    QList<Entry> m_entries;
    FolderWatch m_watch;
    MainQueue::Handle m_pendingScan = 0;
    bool m_opened = false;
    std::shared_ptr<Cache> m_cache;
    // Last members: their threads end before the rest goes away. The
    // worker answers scans and fetches one at a time; the readers read
    // the files they need.
    QThreadPool m_slowReaders;
    QThreadPool m_readers;
    QThreadPool m_worker;
};
