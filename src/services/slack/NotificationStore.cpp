#include "NotificationStore.h"

#include "shared/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <plist/plist.h>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "Orvo" in the database header: the file is a store of ours.
constexpr int applicationId = 0x4F72766F;
constexpr double secondsPerDay = 86400;
// What a copy set aside is called: the store's name, this, a UTC time.
constexpr auto setAsideMark = ".abimee-"_L1;

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

const char *const schema = "CREATE TABLE app (app_id INTEGER PRIMARY KEY, identifier TEXT UNIQUE NOT NULL);"
                           "CREATE TABLE record (rec_id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " app_id INTEGER NOT NULL, data BLOB, delivered_date REAL);";
// The reader's query walks an application's records by number; the bound
// on age drops by date.
const char *const indexes = "CREATE INDEX IF NOT EXISTS record_app ON record (app_id, rec_id);"
                            "CREATE INDEX IF NOT EXISTS record_date ON record (delivered_date);";

bool damaged(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool busy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QByteArray plistOf(const NotificationStore::Entry &entry)
{
    plist_t root = plist_new_dict();
    plist_t req = plist_new_dict();
    const auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            plist_dict_set_item(req, key, plist_new_string(value.toUtf8().constData()));
    };
    put("titl", entry.title);
    put("subt", entry.subtitle);
    put("body", entry.body);
    plist_dict_set_item(root, "req", req);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const QByteArray out(bytes, int(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

QStringList columnsOf(sqlite3 *db, const char *table, int *code)
{
    QStringList names;
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "SELECT name FROM pragma_table_info('" + QByteArray(table) + "')";
    *code = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    if (*code == SQLITE_OK) {
        while ((*code = sqlite3_step(statement)) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        if (*code == SQLITE_DONE)
            *code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return names;
}

// The first column of the first row of `sql`, as text.
QString firstText(sqlite3 *db, const char *sql, int *code)
{
    QString text;
    sqlite3_stmt *statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (*code == SQLITE_OK) {
        *code = sqlite3_step(statement);
        if (*code == SQLITE_ROW) {
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            *code = SQLITE_OK;
        } else if (*code == SQLITE_DONE) {
            *code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return text;
}

QString errorText(sqlite3 *db, int code)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
}

} // namespace

NotificationStore::NotificationStore(QString path, QString root)
    : m_path(std::move(path))
    , m_root(QDir::cleanPath(std::move(root)))
{
}

NotificationStore::~NotificationStore()
{
    close();
}

double NotificationStore::now()
{
    return referenceDate.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
}

void NotificationStore::finalizeStatements()
{
    for (sqlite3_stmt **statement : {&m_insertApp, &m_insertRecord, &m_dropOld, &m_listApps, &m_dropExtra}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void NotificationStore::close()
{
    finalizeStatements();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool NotificationStore::makeFolders() const
{
    const QString folder = QDir::cleanPath(QFileInfo(m_path).absolutePath());
    QStringList chain;
    if (folder == m_root || folder.startsWith(m_root + u'/')) {
        chain.append(m_root);
        const QStringList below = folder.mid(m_root.size()).split(u'/', Qt::SkipEmptyParts);
        for (const QString &name : below)
            chain.append(chain.last() + u'/' + name);
    } else {
        chain.append(folder);
    }
    // What holds the first of ours is an ordinary folder.
    if (!QDir().mkpath(QFileInfo(chain.first()).absolutePath()))
        return false;
    for (const QString &dir : chain) {
        const QByteArray name = QFile::encodeName(dir);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        // A folder made by an earlier version was open to every user.
        ::chmod(name.constData(), 0700);
    }
    return true;
}

bool NotificationStore::stillAtPath() const
{
    struct stat st;
    return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
}

NotificationStore::Opened NotificationStore::tryOpen(QString *why)
{
    if (const Opened made = makeFile(why); made != Opened::Ok)
        return made;
    const int code = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        *why = errorText(m_db, code);
        return Opened::Failed;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    // Nothing is written before the file is known to be ours.
    Found found;
    if (const Opened checked = checkFormat(&found, why); checked != Opened::Ok)
        return checked;
    if (const Opened settled = settle(found, why); settled != Opened::Ok)
        return settled;
    return prepareStatements(why);
}

NotificationStore::Opened NotificationStore::makeFile(QString *why)
{
    if (!makeFolders()) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return Opened::Failed;
    }
    const QByteArray name = QFile::encodeName(m_path);
    // The file is made here, private, before SQLite opens it: SQLite would
    // make it readable by everyone, and gives its journal files the mode of
    // the database. A file already there is looked at by name only, never
    // opened: closing any descriptor of it drops every lock this process
    // holds on it, those of the service's reading connections too, and
    // another process that then believes itself the last user removes the
    // log.
    ::chmod(name.constData(), 0600);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return Opened::Failed;
    }
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        *why = QString::fromLocal8Bit(std::strerror(error));
        // A link that leads nowhere sits at the path.
        return error == ENOENT || error == ELOOP ? Opened::NotOurs : Opened::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = u"pas un fichier"_s;
        return Opened::NotOurs;
    }
    ::chmod(name.constData(), 0600);
    if (::access(name.constData(), R_OK | W_OK) != 0) {
        const int error = errno;
        *why = QString::fromLocal8Bit(std::strerror(error));
        // A file of another user.
        return error == EACCES || error == EPERM ? Opened::NotOurs : Opened::Failed;
    }
    m_device = st.st_dev;
    m_inode = st.st_ino;
    for (const char *suffix : {"-wal", "-shm"})
        ::chmod(QByteArray(name + suffix).constData(), 0600);
    return Opened::Ok;
}

NotificationStore::Opened NotificationStore::failure(int code, QString *why) const
{
    *why = errorText(m_db, code);
    return damaged(code) ? Opened::NotOurs : busy(code) ? Opened::Busy : Opened::Failed;
}

NotificationStore::Opened NotificationStore::checkFormat(Found *found, QString *why)
{
    int code = SQLITE_OK;
    const QString check = firstText(m_db, "PRAGMA quick_check", &code);
    if (code != SQLITE_OK)
        return failure(code, why);
    if (check != u"ok") {
        *why = check;
        return Opened::NotOurs;
    }
    const int id = firstText(m_db, "PRAGMA application_id", &code).toInt();
    if (code != SQLITE_OK)
        return failure(code, why);
    const QStringList app = columnsOf(m_db, "app", &code);
    if (code != SQLITE_OK)
        return failure(code, why);
    const QStringList record = columnsOf(m_db, "record", &code);
    if (code != SQLITE_OK)
        return failure(code, why);
    const QString tables = firstText(m_db, "SELECT COUNT(*) FROM sqlite_master", &code);
    if (code != SQLITE_OK)
        return failure(code, why);
    found->fresh = tables == u"0";
    found->unmarked = id == 0;
    const bool ours = found->fresh
        || ((id == applicationId || id == 0) && app.contains(u"app_id"_s) && app.contains(u"identifier"_s)
            && record.contains(u"rec_id"_s) && record.contains(u"app_id"_s) && record.contains(u"data"_s)
            && record.contains(u"delivered_date"_s));
    if (!ours) {
        *why = u"tables d'un autre format"_s;
        return Opened::NotOurs;
    }
    return Opened::Ok;
}

NotificationStore::Opened NotificationStore::settle(const Found &found, QString *why)
{
    int code = SQLITE_OK;
    if (found.fresh) {
        // Made before write-ahead logging is on, so that the file holds its
        // first page from the start: another connection that opens a WAL
        // store whose file is still empty removes the log, and with it
        // everything written so far.
        const QByteArray make = QByteArray("BEGIN IMMEDIATE;") + schema + indexes
            + "PRAGMA application_id=" + QByteArray::number(applicationId) + ";COMMIT;";
        code = sqlite3_exec(m_db, make.constData(), nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure(code, why);
        }
    } else if (found.unmarked) {
        // Made by an earlier version, without the mark or the indexes.
        const QByteArray mend = QByteArray(indexes) + "PRAGMA application_id=" + QByteArray::number(applicationId);
        code = sqlite3_exec(m_db, mend.constData(), nullptr, nullptr, nullptr);
        if (code != SQLITE_OK)
            return failure(code, why);
    }
    const QString mode = firstText(m_db, "PRAGMA journal_mode=WAL", &code);
    if (code != SQLITE_OK)
        return failure(code, why);
    if (mode != u"wal") {
        *why = u"journal "_s + mode;
        return Opened::Busy;
    }
    // Deleted records are overwritten, not left in free pages.
    code = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON;", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return failure(code, why);
    return Opened::Ok;
}

NotificationStore::Opened NotificationStore::prepareStatements(QString *why)
{
    int code = SQLITE_OK;
    const auto prepare = [&](const char *sql, sqlite3_stmt **statement) {
        code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        return code == SQLITE_OK;
    };
    if (!prepare("INSERT OR IGNORE INTO app (identifier) VALUES (?1)", &m_insertApp)
        || !prepare("INSERT INTO record (app_id, data, delivered_date)"
                    " SELECT app_id, ?1, ?2 FROM app WHERE identifier = ?3",
            &m_insertRecord)
        || !prepare("DELETE FROM record WHERE delivered_date < ?1", &m_dropOld)
        || !prepare("SELECT app_id FROM app", &m_listApps)
        || !prepare("DELETE FROM record WHERE app_id = ?1 AND rec_id <= (SELECT rec_id FROM record"
                    " WHERE app_id = ?1 ORDER BY rec_id DESC LIMIT 1 OFFSET ?2)",
            &m_dropExtra))
        return failure(code, why);
    return Opened::Ok;
}

QString NotificationStore::asideName() const
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString base = QFileInfo(m_path).fileName() + setAsideMark + stamp;
    QString target = base;
    for (int n = 2; copiesSetAside(m_path).contains(target); ++n)
        target = base + u'-' + QString::number(n);
    return folder + u'/' + target;
}

void NotificationStore::setAsideJournal()
{
    const QByteArray from = QFile::encodeName(m_path);
    if (!QFileInfo::exists(m_path + u"-wal"_s))
        return;
    // SQLite keeps the journal of a store that was moved or removed while
    // open; it belongs to that store, not to whatever is at the path now.
    const QString target = asideName();
    const QByteArray to = QFile::encodeName(target);
    for (const char *suffix : {"-wal", "-shm"})
        ::rename(QByteArray(from + suffix).constData(), QByteArray(to + suffix).constData());
    qCWarning(lcServices).noquote() << u"base des notifications remplacée pendant son usage : son journal est mis "
                                       u"de côté sous %1-wal"_s.arg(QFileInfo(target).fileName());
}

void NotificationStore::setAsideDamaged(const QString &why)
{
    close();
    const QString target = asideName();
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0) {
        qCWarning(lcServices).noquote() << u"base des notifications illisible (%1), et elle ne peut pas être mise de "
                                           u"côté : %2"_s.arg(why, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Its journal files go with it, under the same name.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        ::rename(QByteArray(from + suffix).constData(), QByteArray(to + suffix).constData());
    qCWarning(lcServices).noquote() << u"base des notifications illisible (%1) : mise de côté sous %2, une nouvelle "
                                       u"base est créée"_s.arg(why, QFileInfo(target).fileName());
}

NotificationStore::Result NotificationStore::open(double now)
{
    if (m_db) {
        if (stillAtPath())
            return Result::Done;
        // Removed or replaced under us: what is written must reach the file
        // the reader opens.
        close();
        setAsideJournal();
    }
    QString why;
    Opened opened = tryOpen(&why);
    if (opened == Opened::NotOurs) {
        setAsideDamaged(why);
        opened = tryOpen(&why);
    }
    if (opened != Opened::Ok) {
        close();
        if (opened != Opened::Busy)
            qCWarning(lcServices).noquote() << u"base des notifications inaccessible : "_s + why;
        return opened == Opened::Busy ? Result::Busy : Result::Failed;
    }
    prune(now);
    return Result::Done;
}

int NotificationStore::pruneInTransaction(double now)
{
    sqlite3_bind_double(m_dropOld, 1, now - keptDays * secondsPerDay);
    int code = sqlite3_step(m_dropOld);
    sqlite3_reset(m_dropOld);
    if (code != SQLITE_DONE)
        return code;
    // Past the newest `keptRecords` of each application.
    std::vector<qint64> apps;
    while ((code = sqlite3_step(m_listApps)) == SQLITE_ROW)
        apps.push_back(sqlite3_column_int64(m_listApps, 0));
    sqlite3_reset(m_listApps);
    if (code != SQLITE_DONE)
        return code;
    for (const qint64 app : apps) {
        sqlite3_bind_int64(m_dropExtra, 1, app);
        sqlite3_bind_int(m_dropExtra, 2, keptRecords);
        code = sqlite3_step(m_dropExtra);
        sqlite3_reset(m_dropExtra);
        if (code != SQLITE_DONE)
            return code;
    }
    return SQLITE_OK;
}

int NotificationStore::writeAll(const QList<Entry> &entries, double now)
{
    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return code;
    for (const Entry &entry : entries) {
        const QByteArray id = entry.bundleID.toUtf8();
        const QByteArray data = plistOf(entry);
        sqlite3_bind_text(m_insertApp, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        code = sqlite3_step(m_insertApp);
        sqlite3_reset(m_insertApp);
        if (code != SQLITE_DONE)
            break;
        sqlite3_bind_blob(m_insertRecord, 1, data.constData(), int(data.size()), SQLITE_STATIC);
        sqlite3_bind_double(m_insertRecord, 2, entry.delivered);
        sqlite3_bind_text(m_insertRecord, 3, id.constData(), int(id.size()), SQLITE_STATIC);
        code = sqlite3_step(m_insertRecord);
        sqlite3_reset(m_insertRecord);
        sqlite3_clear_bindings(m_insertRecord);
        sqlite3_clear_bindings(m_insertApp);
        if (code != SQLITE_DONE)
            break;
        code = SQLITE_OK;
    }
    if (code == SQLITE_OK)
        code = pruneInTransaction(now);
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

NotificationStore::Result NotificationStore::append(const QList<Entry> &entries, double now)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result opened = open(now);
        if (opened != Result::Done)
            return opened;
        const int code = writeAll(entries, now);
        if (code == SQLITE_OK)
            return Result::Done;
        if (busy(code))
            return Result::Busy;
        const QString why = errorText(m_db, code);
        if (!damaged(code)) {
            qCWarning(lcServices).noquote() << u"notifications non enregistrées : "_s + why;
            // The next try opens the store again.
            close();
            return Result::Failed;
        }
        setAsideDamaged(why);
    }
    return Result::Failed;
}

NotificationStore::Result NotificationStore::prune(double now)
{
    if (!m_db)
        return Result::Failed;
    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        code = pruneInTransaction(now);
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        return Result::Done;
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (damaged(code))
        setAsideDamaged(errorText(m_db, code));
    return busy(code) ? Result::Busy : Result::Failed;
}

QStringList NotificationStore::copiesSetAside(const QString &path)
{
    const QFileInfo info(path);
    QStringList names
        = QDir(info.absolutePath())
              .entryList({info.fileName() + setAsideMark + u'*'},
                  QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // A copy is named by its main file, or by its journal alone when that is
    // all there was.
    QStringList copies;
    for (QString name : names) {
        for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
            if (name.endsWith(suffix))
                name.chop(suffix.size());
        if (!copies.contains(name))
            copies.append(name);
    }
    copies.sort();
    return copies;
}

void NotificationStore::erase(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QStringList files {path};
    for (const QString &name : copiesSetAside(path))
        files.append(folder + u'/' + name);
    for (const QString &file : files) {
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
            const QString target = file + suffix;
            const QFileInfo info(target);
            if (info.isDir() && !info.isSymLink())
                QDir(target).removeRecursively();
            else
                QFile::remove(target);
        }
    }
}
