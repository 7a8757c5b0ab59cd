#pragma once

#include "shared/values/SlackNotification.h"

#include <QByteArray>
#include <QMutex>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <variant>

struct sqlite3;

// Reads the texts of an application's notifications from the notification
// store: an SQLite database (tables `app` and `record`, each record's content a
// property list) that the program's notification recorder keeps under
// $XDG_DATA_HOME/Orvo/notifications. The store is opened strictly read-only;
// its schema is probed for the names it uses. One reader is shared by the
// Slack service's worker and the recorder, which tells it whether the bus
// accepted its monitor. Thread-safe.
class NotificationDatabase
{
public:
    // The database found and how its schema names things.
    struct Located {
        QString path;
        QString idColumn;         // "rec_id" or "rowid"
        QString identifierColumn; // "identifier", "bundleid" or "bundle_id"
        std::optional<QString> dateColumn;
        bool operator==(const Located &) const = default;
    };
    enum class Failure { Permission, NotFound, Schema };
    struct Content {
        QString title;
        QString subtitle;
        QString body;
        bool operator==(const Content &) const = default;
    };

    template<typename T>
    using Result = std::variant<T, Failure>;

    // The store's folder, and the default database in it ("db2/db").
    static QString container();
    static QString defaultPath();

    // How a plain open of a file of the store would end: an errno, 0 for
    // success. The real one asks the system by name, never opening the file.
    class FileProbe
    {
    public:
        virtual ~FileProbe() = default;
        virtual int open(const QString &path) const = 0;
    };
    static const FileProbe &realFileProbe();

    // Where the database is (cached while its file still opens).
    Result<Located> locate(const FileProbe &probe = realFileProbe()) const;
    // At most `limit` notifications of `bundleID` numbered above `after`,
    // highest number first.
    Result<QList<SlackNotification>> fetch(const QString &bundleID, qint64 after, int limit) const;
    // The highest record number of `bundleID`, 0 without records; none when
    // the store cannot be read.
    std::optional<qint64> highestRecord(const QString &bundleID) const;
    // The title, subtitle and body of one record's property list.
    static std::optional<Content> parse(const QByteArray &bytes);
    // Whether the store may be read: its folder can be listed and the
    // recorder's monitor was accepted by the bus.
    bool hasFullDiskAccess() const;
    // Why the texts can or cannot be read, on one line.
    QString diagnostics(const QString &bundleID, const FileProbe &probe = realFileProbe()) const;

    // The failure's name: "permission", "notFound" or "schema".
    static QString failureName(Failure failure);

    // Told by the recorder: the bus let it watch notifications (none told:
    // it did not).
    void setMonitorAccepted(bool accepted);
    // The next read looks for the database again.
    void forgetLocation();

    // Pieces shared with the diagnostics.
    static QStringList candidates();
    static sqlite3 *openReadOnly(const QString &path);
    static QStringList strings(sqlite3 *connection, const QString &query);

private:
    mutable QMutex m_lock;
    mutable std::optional<Located> m_located;
    std::atomic<bool> m_monitorAccepted{false};
};
