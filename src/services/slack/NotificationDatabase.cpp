#include "NotificationDatabase.h"

#include "services/slack/NotificationStore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMutex>
#include <QStandardPaths>
#include <QUrl>

#include <plist/plist.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Delivery times count seconds from 1 January 2001, 00:00 UTC.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// Asked by name, not by opening the file: closing a descriptor of the
// store drops every lock this process holds on it, the recorder's too,
// and another process that then believes itself the store's last user
// removes the log the recorder still writes to.
class AccessProbe : public NotificationDatabase::FileProbe
{
public:
    int open(const QString &path) const override
    {
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
            return errno ? errno : EIO;
        return 0;
    }
};

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

Plist decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    return Plist(root);
}

QString stringAt(plist_t dict, const char *key)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    // By pointer and length: the copying accessor aborts on a string that
    // holds a NUL byte, which a damaged record may.
    uint64_t length = 0;
    const char *value = plist_get_string_ptr(node, &length);
    if (!value || length > uint64_t(std::numeric_limits<int>::max()))
        return {};
    return QString::fromUtf8(value, qsizetype(length));
}

plist_t dictAt(plist_t dict, const char *key)
{
    plist_t node = plist_dict_get_item(dict, key);
    return node && plist_get_node_type(node) == PLIST_DICT ? node : nullptr;
}

QStringList keysOf(plist_t dict)
{
    QStringList keys;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!key)
            break;
        keys.append(QString::fromUtf8(key));
        free(key);
    }
    free(it);
    return keys;
}

QByteArray blobAt(sqlite3_stmt *statement, int column, bool *isNull)
{
    *isNull = sqlite3_column_type(statement, column) == SQLITE_NULL;
    const void *data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data && size > 0 ? QByteArray(static_cast<const char *>(data), size) : QByteArray();
}

// The platform's debugging form of a text list: ["a", "b"].
QString listText(const QStringList &texts)
{
    QStringList quoted;
    for (QString text : texts) {
        text.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
        quoted.append(u'"' + text + u'"');
    }
    return u'[' + quoted.join(u", "_s) + u']';
}

} // namespace

QString NotificationDatabase::container()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvo/notifications"_s;
}

QString NotificationDatabase::defaultPath()
{
    return container() + u"/db2/db"_s;
}

void NotificationDatabase::setMonitorAccepted(bool accepted)
{
    m_monitorAccepted = accepted;
}

const NotificationDatabase::FileProbe &NotificationDatabase::realFileProbe()
{
    static const AccessProbe probe;
    return probe;
}

void NotificationDatabase::forgetLocation()
{
    QMutexLocker locker(&m_lock);
    m_located.reset();
}

QString NotificationDatabase::failureName(Failure failure)
{
    switch (failure) {
    case Failure::Permission:
        return u"permission"_s;
    case Failure::NotFound:
        return u"notFound"_s;
    case Failure::Schema:
        return u"schema"_s;
    }
    return {};
}

bool NotificationDatabase::hasFullDiskAccess() const
{
    QDir folder(container());
    return m_monitorAccepted && folder.exists() && folder.isReadable();
}

QStringList NotificationDatabase::candidates()
{
    const QString root = container();
    QStringList list{defaultPath()};
    QDir base(root);
    if (!base.exists())
        return list;
    // Depth 1 is the folder's own entries; nothing deeper than 3 is looked at.
    std::function<void(const QString &, int)> walk = [&](const QString &relative, int depth) {
        QDir dir(relative.isEmpty() ? root : root + u'/' + relative);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (depth >= 4)
                continue;
            const QString rel = relative.isEmpty() ? entry.fileName() : relative + u'/' + entry.fileName();
            const QString name = entry.fileName();
            if (name == u"db" || name.endsWith(u".db") || name.endsWith(u".sqlite") || name.endsWith(u".sqlite3")) {
                const QString path = root + u'/' + rel;
                if (!list.contains(path))
                    list.append(path);
            }
            if (entry.isDir() && !entry.isSymLink())
                walk(rel, depth + 1);
        }
    };
    walk(QString(), 1);
    return list;
}

sqlite3 *NotificationDatabase::openReadOnly(const QString &path)
{
    // The path goes into a URI: every character a path may not hold as is
    // (space, %, ?, #…) is percent-encoded, so it cannot add URI parameters.
    const QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    if (encoded.isEmpty())
        return nullptr;
    const QByteArray uri = "file:" + encoded + "?mode=ro";
    sqlite3 *connection = nullptr;
    if (sqlite3_open_v2(uri.constData(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        if (connection)
            sqlite3_close(connection);
        return nullptr;
    }
    sqlite3_busy_timeout(connection, 500);
    return connection;
}

QStringList NotificationDatabase::strings(sqlite3 *connection, const QString &query)
{
    QStringList out;
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = query.toUtf8();
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return out;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(statement, 0);
        if (text)
            out.append(QString::fromUtf8(reinterpret_cast<const char *>(text)));
    }
    sqlite3_finalize(statement);
    return out;
}

NotificationDatabase::Result<NotificationDatabase::Located> NotificationDatabase::locate(const FileProbe &probe) const
{
    QMutexLocker locker(&m_lock);
    if (m_located && probe.open(m_located->path) == 0)
        return *m_located;

    bool permission = false;
    bool schema = false;
    for (const QString &path : candidates()) {
        const int error = probe.open(path);
        if (error == EPERM || error == EACCES) {
            permission = true;
            continue;
        }
        if (error != 0)
            continue;
        sqlite3 *connection = openReadOnly(path);
        if (!connection)
            continue;
        const QStringList record = strings(connection, u"SELECT name FROM pragma_table_info('record')"_s);
        const QStringList app = strings(connection, u"SELECT name FROM pragma_table_info('app')"_s);
        sqlite3_close(connection);
        if (record.isEmpty() || app.isEmpty())
            continue;
        if (!record.contains(u"data"_s) || !record.contains(u"app_id"_s) || !app.contains(u"app_id"_s)) {
            schema = true;
            continue;
        }
        Located found;
        found.path = path;
        for (const QString &name : {u"identifier"_s, u"bundleid"_s, u"bundle_id"_s}) {
            if (app.contains(name)) {
                found.identifierColumn = name;
                break;
            }
        }
        if (found.identifierColumn.isEmpty()) {
            schema = true;
            continue;
        }
        found.idColumn = record.contains(u"rec_id"_s) ? u"rec_id"_s : u"rowid"_s;
        for (const QString &name : {u"delivered_date"_s, u"request_date"_s, u"request_last_date"_s}) {
            if (record.contains(name)) {
                found.dateColumn = name;
                break;
            }
        }
        m_located = found;
        return found;
    }
    if (permission || !hasFullDiskAccess())
        return Failure::Permission;
    if (schema)
        return Failure::Schema;
    return Failure::NotFound;
}

NotificationDatabase::Result<QList<SlackNotification>> NotificationDatabase::fetch(const QString &bundleID,
                                                                                   qint64 after, int limit) const
{
    const Result<Located> where = locate();
    if (const auto *failure = std::get_if<Failure>(&where))
        return *failure;
    const Located &db = std::get<Located>(where);
    sqlite3 *connection = openReadOnly(db.path);
    if (!connection)
        return Failure::Permission;

    const QString date = db.dateColumn ? u"r."_s + *db.dateColumn : u"0"_s;
    // Column names come only from the fixed lists above; values are bound.
    const QString query = u"SELECT r."_s + db.idColumn + u", r.data, "_s + date
                          + u"\nFROM record r JOIN app a ON a.app_id = r.app_id\nWHERE a."_s + db.identifierColumn
                          + u" = ? AND r."_s + db.idColumn + u" > ?\nORDER BY r."_s + db.idColumn + u" DESC LIMIT ?"_s;
    const QByteArray sql = query.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        sqlite3_close(connection);
        return Failure::Schema;
    }
    const QByteArray id = bundleID.toUtf8();
    sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, after);
    sqlite3_bind_int(statement, 3, limit);

    QList<SlackNotification> list;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        bool isNull = false;
        const QByteArray bytes = blobAt(statement, 1, &isNull);
        if (isNull)
            continue;
        const std::optional<Content> content = parse(bytes);
        if (!content)
            continue;
        const double seconds = sqlite3_column_double(statement, 2);
        SlackNotification n;
        n.id = sqlite3_column_int64(statement, 0);
        n.title = content->title;
        n.subtitle = content->subtitle;
        n.body = content->body;
        n.date = seconds > 0 && seconds < 1e11 ? referenceDate.addMSecs(qint64(seconds * 1000)).toLocalTime()
                                               : QDateTime::currentDateTime();
        list.append(n);
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return list;
}

std::optional<qint64> NotificationDatabase::highestRecord(const QString &bundleID) const
{
    const Result<Located> where = locate();
    if (std::holds_alternative<Failure>(where))
        return std::nullopt;
    const Located &db = std::get<Located>(where);
    sqlite3 *connection = openReadOnly(db.path);
    if (!connection)
        return std::nullopt;
    const QString query = u"SELECT MAX(r."_s + db.idColumn + u") FROM record r JOIN app a ON a.app_id = r.app_id WHERE a."_s
                          + db.identifierColumn + u" = ?"_s;
    const QByteArray sql = query.toUtf8();
    sqlite3_stmt *statement = nullptr;
    std::optional<qint64> highest;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK) {
        const QByteArray id = bundleID.toUtf8();
        sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            highest = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return highest;
}

std::optional<NotificationDatabase::Content> NotificationDatabase::parse(const QByteArray &bytes)
{
    const Plist root = decode(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    plist_t content = dictAt(root.get(), "req");
    if (!content)
        content = dictAt(root.get(), "request");
    if (!content)
        content = root.get();
    const auto first = [&](const char *a, const char *b) {
        const QString x = stringAt(content, a);
        return x.isEmpty() ? stringAt(content, b) : x;
    };
    Content out{first("titl", "title"), first("subt", "subtitle"), first("body", "message")};
    if (out.title.isEmpty() && out.body.isEmpty())
        return std::nullopt;
    return out;
}

QString NotificationDatabase::diagnostics(const QString &bundleID, const FileProbe &probe) const
{
    const QString root = container();
    const auto shorten = [&](QString path) { return path.replace(root, u"…"_s); };
    QStringList items;
    items << u"acces_disque="_s + (hasFullDiskAccess() ? u"true"_s : u"false"_s);
    items << u"errno_base="_s + QString::number(probe.open(defaultPath()));
    QStringList entries = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    std::sort(entries.begin(), entries.end());
    items << u"conteneur="_s + listText(entries);
    QStringList shortened;
    for (const QString &path : candidates())
        shortened << shorten(path);
    items << u"candidats="_s + listText(shortened);
    // Stores found damaged by the recorder and set aside for the user.
    const QStringList setAside = NotificationStore::copiesSetAside(defaultPath());
    if (!setAside.isEmpty())
        items << u"mises_de_cote="_s + listText(setAside);

    const Result<Located> where = locate(probe);
    if (const auto *failure = std::get_if<Failure>(&where)) {
        items << u"base="_s + failureName(*failure);
        return items.join(u' ');
    }
    const Located db = std::get<Located>(where);
    const QString &I = db.identifierColumn;
    const QString &R = db.idColumn;
    items << u"base="_s + shorten(db.path) + u" id="_s + R + u" app="_s + I + u" date="_s + db.dateColumn.value_or(u"-"_s);
    sqlite3 *connection = openReadOnly(db.path);
    if (!connection)
        return items.join(u' ');

    items << u"tables="_s + listText(strings(connection, u"SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"_s));
    items << u"notifs_total="_s + listText(strings(connection, u"SELECT COUNT(*) FROM record"_s));
    items << u"apps_slack="_s
                 + listText(strings(connection, u"SELECT a."_s + I
                                                    + u" || ':' || (SELECT COUNT(*) FROM record r WHERE r.app_id = a.app_id) FROM app a WHERE lower(a."_s
                                                    + I + u") LIKE '%slack%' OR lower(a."_s + I + u") LIKE '%tinyspeck%'"_s));
    items << u"apps_total="_s + listText(strings(connection, u"SELECT COUNT(*) FROM app"_s));

    // Rows of a sample query: how many, how many decode, and their keys.
    const auto sample = [&](const QString &query, bool withRoot, int *rows, int *parsed, std::set<QString> *keys) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = query.toUtf8();
        if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return false;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++*rows;
            bool isNull = false;
            const QByteArray bytes = blobAt(statement, 0, &isNull);
            if (isNull)
                continue;
            if (parse(bytes))
                ++*parsed;
            const Plist plist = decode(bytes);
            if (!plist || plist_get_node_type(plist.get()) != PLIST_DICT)
                continue;
            if (withRoot)
                for (const QString &key : keysOf(plist.get()))
                    keys->insert(key);
            if (plist_t req = dictAt(plist.get(), "req"))
                for (const QString &key : keysOf(req))
                    keys->insert(withRoot ? u"req."_s + key : key);
        }
        sqlite3_finalize(statement);
        return true;
    };
    const auto sorted = [](const std::set<QString> &keys) { return QStringList(keys.begin(), keys.end()); };

    int rows = 0, parsed = 0;
    std::set<QString> keys;
    if (sample(u"SELECT data FROM record ORDER BY "_s + R + u" DESC LIMIT 8"_s, false, &rows, &parsed, &keys))
        items << u"format_recent="_s + QString::number(parsed) + u'/' + QString::number(rows) + u" champs_req="_s
                     + listText(sorted(keys));
    items << u"colonnes_record="_s + listText(strings(connection, u"SELECT name FROM pragma_table_info('record')"_s));
    items << u"colonnes_delivered="_s + listText(strings(connection, u"SELECT name FROM pragma_table_info('delivered')"_s))
                 + u" colonnes_requests="_s
                 + listText(strings(connection, u"SELECT name FROM pragma_table_info('requests')"_s));
    // The bundle identifier is the caller's fixed text; it is still bound
    // as a literal with its quotes doubled.
    QString literal = bundleID;
    literal.replace(u"'"_s, u"''"_s);
    items << u"notifs_slack="_s
                 + listText(strings(connection, u"SELECT COUNT(*) FROM record r JOIN app a ON a.app_id = r.app_id WHERE a."_s
                                                    + I + u" = '"_s + literal + u"'"_s));
    rows = parsed = 0;
    keys.clear();
    if (sample(u"SELECT r.data FROM record r JOIN app a ON a.app_id = r.app_id WHERE a."_s + I + u" = '"_s + literal
                   + u"' ORDER BY r."_s + R + u" DESC LIMIT 5"_s,
               true, &rows, &parsed, &keys))
        items << u"lus="_s + QString::number(parsed) + u'/' + QString::number(rows) + u" cles="_s + listText(sorted(keys));
    sqlite3_close(connection);
    return items.join(u' ');
}
