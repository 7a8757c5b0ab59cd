#include "NotificationRecorder.h"

#include "services/slack/NotificationDatabase.h"
#include "services/slack/SlackPlatform.h"
#include "shared/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <dbus/dbus.h>
#include <plist/plist.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
// The newest records kept per application.
constexpr int keptRecords = 500;

QString stringArg(DBusMessageIter *it)
{
    if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRING)
        return {};
    const char *value = nullptr;
    dbus_message_iter_get_basic(it, &value);
    return QString::fromUtf8(value ? value : "");
}

// The "desktop-entry" hint of a Notify call's a{sv}, if any.
QString desktopEntryHint(DBusMessageIter *hints)
{
    if (dbus_message_iter_get_arg_type(hints) != DBUS_TYPE_ARRAY)
        return {};
    DBusMessageIter entry;
    dbus_message_iter_recurse(hints, &entry);
    while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter pair;
        dbus_message_iter_recurse(&entry, &pair);
        if (stringArg(&pair) == u"desktop-entry" && dbus_message_iter_next(&pair)
            && dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_VARIANT) {
            DBusMessageIter value;
            dbus_message_iter_recurse(&pair, &value);
            return stringArg(&value);
        }
        dbus_message_iter_next(&entry);
    }
    return {};
}

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QByteArray plistOf(const QString &title, const QString &subtitle, const QString &body)
{
    plist_t root = plist_new_dict();
    plist_t req = plist_new_dict();
    const auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            plist_dict_set_item(req, key, plist_new_string(value.toUtf8().constData()));
    };
    put("titl", title);
    put("subt", subtitle);
    put("body", body);
    plist_dict_set_item(root, "req", req);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const QByteArray out(bytes, int(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

} // namespace

NotificationRecorder::NotificationRecorder() = default;

NotificationRecorder::~NotificationRecorder()
{
    stop();
}

bool NotificationRecorder::isSlack(const QString &appName, const QString &desktopEntry)
{
    if (appName.compare(u"Slack"_s, Qt::CaseInsensitive) == 0)
        return true;
    QString entry = desktopEntry;
    if (entry.endsWith(u".desktop"_s))
        entry.chop(8);
    for (QString id : SlackPlatform::desktopIds()) {
        id.chop(8);
        if (entry == id)
            return true;
    }
    return false;
}

bool NotificationRecorder::append(const QString &path, const QString &bundleID, const QString &title,
                                  const QString &subtitle, const QString &body, double deliveredSeconds)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    bool ok = exec(db, "CREATE TABLE IF NOT EXISTS app (app_id INTEGER PRIMARY KEY, identifier TEXT UNIQUE NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS record (rec_id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " app_id INTEGER NOT NULL, data BLOB, delivered_date REAL);"
                       "BEGIN IMMEDIATE;");
    const QByteArray id = bundleID.toUtf8();
    const QByteArray data = plistOf(title, subtitle, body);
    sqlite3_stmt *statement = nullptr;
    if (ok && sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO app (identifier) VALUES (?)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    } else {
        ok = false;
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO record (app_id, data, delivered_date) SELECT app_id, ?, ? FROM app WHERE identifier = ?",
                                 -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_blob(statement, 1, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 2, deliveredSeconds);
        sqlite3_bind_text(statement, 3, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    } else {
        ok = false;
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    if (ok && sqlite3_prepare_v2(db, "DELETE FROM record WHERE app_id = (SELECT app_id FROM app WHERE identifier = ?1)"
                                     " AND rec_id <= (SELECT MAX(rec_id) FROM record) - ?2", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, keptRecords);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    ok = exec(db, ok ? "COMMIT;" : "ROLLBACK;") && ok;
    sqlite3_close(db);
    return ok;
}

void NotificationRecorder::start()
{
    if (m_started)
        return;
    m_started = true;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void NotificationRecorder::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void NotificationRecorder::run()
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        qCInfo(lcServices).noquote() << u"notifications non enregistrées : pas de bus de session"_s;
        dbus_error_free(&error);
        NotificationDatabase::setMonitorAccepted(false);
        return;
    }
    dbus_connection_set_exit_on_disconnect(connection, false);

    DBusMessage *call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    const char *rule = "type='method_call',interface='org.freedesktop.Notifications',member='Notify'";
    const char **rules = &rule;
    dbus_uint32_t flags = 0;
    dbus_message_append_args(call, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &rules, 1, DBUS_TYPE_UINT32, &flags,
                             DBUS_TYPE_INVALID);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, call, 5000, &error);
    dbus_message_unref(call);
    if (!reply) {
        qCInfo(lcServices).noquote() << u"notifications non enregistrées : le bus refuse la surveillance ("_s
                                            + QString::fromUtf8(error.name ? error.name : "") + u')';
        dbus_error_free(&error);
        NotificationDatabase::setMonitorAccepted(false);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return;
    }
    dbus_message_unref(reply);
    // The folder exists from the start, so that an empty store reads as
    // "nothing yet" rather than as no access.
    QDir().mkpath(QFileInfo(NotificationDatabase::defaultPath()).absolutePath());
    NotificationDatabase::setMonitorAccepted(true);

    while (!m_stop) {
        if (!dbus_connection_read_write(connection, 200))
            break; // the bus went away
        while (DBusMessage *message = dbus_connection_pop_message(connection)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")
                && qstrcmp(dbus_message_get_signature(message), "susssasa{sv}i") == 0) {
                DBusMessageIter it;
                dbus_message_iter_init(message, &it);
                const QString appName = stringArg(&it);
                dbus_message_iter_next(&it); // replaces_id
                dbus_message_iter_next(&it); // app_icon
                dbus_message_iter_next(&it);
                const QString summary = stringArg(&it);
                dbus_message_iter_next(&it);
                const QString body = stringArg(&it);
                dbus_message_iter_next(&it); // actions
                dbus_message_iter_next(&it);
                const QString entry = desktopEntryHint(&it);
                if (isSlack(appName, entry)) {
                    const double seconds = referenceDate.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
                    if (!append(NotificationDatabase::defaultPath(), SlackPlatform::bundleID(), summary, QString(),
                                body, seconds))
                        qCWarning(lcServices).noquote() << u"notification Slack non enregistrée"_s;
                }
            }
            dbus_message_unref(message);
        }
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}
