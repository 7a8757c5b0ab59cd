#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

// The writing side of the notification store that NotificationDatabase
// reads: one SQLite database (tables `app` and `record`, each record's texts
// in a binary property list) kept open by its only writer, the notification
// recorder's thread. Write-ahead logging, so an append costs one short
// transaction and readers never wait for it.
//
// The store keeps the notifications of the last `keptDays` days, at most
// `keptRecords` per application. Its folders are private to the user (0700),
// its files too (0600). A file at its path that cannot be opened or read as a
// store of ours is set aside under a dated name (never deleted) and a new one
// is made. Not thread-safe: one thread uses it.
class NotificationStore
{
public:
    static constexpr int keptDays = 7;
    static constexpr int keptRecords = 500;

    struct Entry
    {
        QString bundleID;
        QString title;
        QString subtitle;
        QString body;
        // Seconds since 1 January 2001, 00:00 UTC.
        double delivered = 0;
        bool operator==(const Entry &) const = default;
    };
    enum class Result
    {
        Done,
        // Another connection holds the write lock: try again later.
        Busy,
        // The store cannot be written now (no space, no permission on the
        // folder…): try again later.
        Failed,
    };

    // `root` is the topmost folder of the store that is ours: it and every
    // folder below it down to the store's are made private.
    NotificationStore(QString path, QString root);
    ~NotificationStore();
    NotificationStore(const NotificationStore &) = delete;
    NotificationStore &operator=(const NotificationStore &) = delete;

    // How long a write waits for the lock before answering Busy.
    void setBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }

    // Opens the store (made when missing), sets aside one that is not ours,
    // and drops what is past the bounds. Done by append when needed.
    Result open(double now);
    bool isOpen() const { return m_db != nullptr; }
    void close();
    // Appends the entries in one transaction, then drops what is past the
    // bounds. A store found damaged on the way is set aside and the entries
    // go to a new one.
    Result append(const QList<Entry> &entries, double now);
    // Drops the records older than `keptDays` and those past `keptRecords`.
    Result prune(double now);

    // The dated names under which damaged stores were set aside, beside
    // `path`, oldest first.
    static QStringList copiesSetAside(const QString &path);
    // Removes the store at `path`, its journal files and the copies set
    // aside. The store must not be open.
    static void erase(const QString &path);
    // Seconds since 1 January 2001, 00:00 UTC, now.
    static double now();

private:
    enum class Opened
    {
        Ok,
        Busy,
        Failed,
        NotOurs
    };
    // How the file found was made: empty, or by an earlier version without
    // the program's mark and indexes.
    struct Found {
        bool fresh = false;
        bool unmarked = false;
    };
    // The steps of an open: a private regular file of ours at the path, a
    // format that is ours, the schema made or mended and the journal set,
    // the statements ready. Each says why it stopped.
    Opened tryOpen(QString *why);
    Opened makeFile(QString *why);
    Opened checkFormat(Found *found, QString *why);
    Opened settle(const Found &found, QString *why);
    Opened prepareStatements(QString *why);
    // What a failed SQLite call means for the open.
    Opened failure(int code, QString *why) const;
    bool makeFolders() const;
    QString asideName() const;
    void setAsideDamaged(const QString &why);
    void setAsideJournal();
    bool stillAtPath() const;
    int writeAll(const QList<Entry> &entries, double now);
    int pruneInTransaction(double now);
    void finalizeStatements();

    QString m_path;
    QString m_root;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insertApp = nullptr;
    sqlite3_stmt *m_insertRecord = nullptr;
    sqlite3_stmt *m_dropOld = nullptr;
    sqlite3_stmt *m_listApps = nullptr;
    sqlite3_stmt *m_dropExtra = nullptr;
    int m_busyTimeout = 50;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
