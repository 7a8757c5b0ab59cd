#pragma once

#include "services/slack/NotificationDatabase.h"

#include <QFile>
#include <QList>
#include <QString>
#include <sqlite3.h>

// What the notification store holds, read the plain way (not through the
// reader under test): each record's application, texts and delivery time,
// oldest record first. Empty when there is no store.
struct StoreRow
{
    QString app;
    QString title;
    QString body;
    double delivered = 0;
};

inline QList<StoreRow> storeRows(const QString &path)
{
    QList<StoreRow> rows;
    if (!QFile::exists(path))
        return rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db,
            "SELECT a.identifier, r.data, r.delivered_date FROM record r JOIN app a"
            " ON a.app_id = r.app_id ORDER BY r.rec_id",
            -1, &statement, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            StoreRow row;
            row.app = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            const QByteArray data(
                static_cast<const char *>(sqlite3_column_blob(statement, 1)), sqlite3_column_bytes(statement, 1));
            if (const auto content = NotificationDatabase::parse(data)) {
                row.title = content->title;
                row.body = content->body;
            }
            row.delivered = sqlite3_column_double(statement, 2);
            rows.append(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The titles of storeRows().
inline QStringList storeTitles(const QString &path)
{
    QStringList titles;
    for (const StoreRow &row : storeRows(path))
        titles.append(row.title);
    return titles;
}

// A second connection that holds the store's write lock while it lives, as
// another process would.
class StoreLock
{
public:
    explicit StoreLock(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_locked = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() { release(); }
    bool locked() const { return m_locked; }
    void release()
    {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
        }
        m_db = nullptr;
        m_locked = false;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
};
