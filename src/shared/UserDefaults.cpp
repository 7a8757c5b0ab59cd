#include "UserDefaults.h"

#include "Log.h"
#include "MainQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QThread>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The file: {"orvoDefaults": 1, "values": {key: tagged value}}. A tagged value
// is an object with exactly one member whose name is the type:
//   {"bool": true} {"int": 42} {"double": 0.18} {"string": "…"}
//   {"data": "<base64>"} {"array": [tagged…]} {"map": {key: tagged…}}
// Doubles that JSON cannot carry are written as "nan", "inf" or "-inf".
constexpr auto fileName = "defaults.json";
constexpr auto formatKey = "orvoDefaults";
constexpr int formatVersion = 1;

QJsonValue encode(const QVariant &value)
{
    QJsonObject tagged;
    switch (value.typeId()) {
    case QMetaType::Bool:
        tagged.insert(u"bool"_s, value.toBool());
        break;
    case QMetaType::LongLong:
        tagged.insert(u"int"_s, value.toLongLong());
        break;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            tagged.insert(u"double"_s, u"nan"_s);
        else if (std::isinf(d))
            tagged.insert(u"double"_s, d > 0 ? u"inf"_s : u"-inf"_s);
        else
            tagged.insert(u"double"_s, d);
        break;
    }
    case QMetaType::QString:
        tagged.insert(u"string"_s, value.toString());
        break;
    case QMetaType::QByteArray:
        tagged.insert(u"data"_s, QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(encode(element));
        tagged.insert(u"array"_s, array);
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            map.insert(it.key(), encode(it.value()));
        tagged.insert(u"map"_s, map);
        break;
    }
    default:
        Q_UNREACHABLE();
    }
    return tagged;
}

// The decoded value, or an invalid QVariant when `json` is not a well-formed
// tagged value.
QVariant decode(const QJsonValue &json)
{
    if (!json.isObject())
        return {};
    const QJsonObject tagged = json.toObject();
    if (tagged.size() != 1)
        return {};
    const QString tag = tagged.begin().key();
    const QJsonValue payload = tagged.begin().value();

    if (tag == u"bool") {
        if (payload.isBool())
            return payload.toBool();
    } else if (tag == u"int") {
        if (payload.isDouble()) {
            // Integers keep all 64 bits through Qt's JSON parser; anything
            // with a fraction or outside the range is not one of ours.
            const QVariant number = payload.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                return number;
        }
    } else if (tag == u"double") {
        if (payload.isDouble())
            return payload.toDouble();
        if (payload == u"nan"_s)
            return std::numeric_limits<double>::quiet_NaN();
        if (payload == u"inf"_s)
            return std::numeric_limits<double>::infinity();
        if (payload == u"-inf"_s)
            return -std::numeric_limits<double>::infinity();
    } else if (tag == u"string") {
        if (payload.isString())
            return payload.toString();
    } else if (tag == u"data") {
        if (payload.isString()) {
            auto result = QByteArray::fromBase64Encoding(payload.toString().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
            if (result)
                return *result;
        }
    } else if (tag == u"array") {
        if (payload.isArray()) {
            QVariantList list;
            for (const QJsonValue &element : payload.toArray()) {
                QVariant decoded = decode(element);
                if (!decoded.isValid())
                    return {};
                list.append(decoded);
            }
            return list;
        }
    } else if (tag == u"map") {
        if (payload.isObject()) {
            QVariantMap map;
            const QJsonObject object = payload.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                QVariant decoded = decode(it.value());
                if (!decoded.isValid())
                    return {};
                map.insert(it.key(), decoded);
            }
            return map;
        }
    }
    return {};
}


// A stored number as a double, when it is one.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

struct Parsed {
    bool document = false;
    QString problem;
    QVariantMap values;
    // Entries that are no readable tagged value, kept as they were.
    QJsonObject unreadable;
};

// A store document, read key by key.
Parsed parse(const QByteArray &bytes)
{
    Parsed parsed;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError) {
        parsed.problem = error.errorString();
        return parsed;
    }
    if (!document.isObject() || root.value(QLatin1StringView(formatKey)) != formatVersion
        || !root.value(u"values"_s).isObject()) {
        parsed.problem = u"forme inconnue"_s;
        return parsed;
    }
    parsed.document = true;
    const QJsonObject values = root.value(u"values"_s).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant value = decode(it.value());
        if (value.isValid())
            parsed.values.insert(it.key(), value);
        else
            parsed.unreadable.insert(it.key(), it.value());
    }
    return parsed;
}

void warnUnreadable(const QJsonObject &unreadable)
{
    for (auto it = unreadable.begin(); it != unreadable.end(); ++it)
        qCWarning(lcSettings).noquote() << u"réglage illisible sous « "_s + it.key() + u" » : valeur par défaut"_s;
}

} // namespace

bool UserDefaults::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y ? std::signbit(x) == std::signbit(y) : (std::isnan(x) && std::isnan(y));
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        for (auto it = x.cbegin(), jt = y.cbegin(); it != x.cend(); ++it, ++jt) {
            if (it.key() != jt.key() || !sameValue(it.value(), jt.value()))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

UserDefaults::UserDefaults(const QString &directory, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
    , m_watcher(new QFileSystemWatcher(this))
{
    load();
    // Editors save in place or by renaming a new file over the old one: the
    // folder sees the second, the file the first. Both are looked at a moment
    // later, once the editor has finished writing.
    auto later = [this] {
        QPointer<UserDefaults> self(this);
        MainQueue::shared().schedule(writeDelay, [self] {
            if (self)
                self->takeOutsideEdit();
        });
    };
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, later);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, later);
    watch();
}

UserDefaults::~UserDefaults()
{
    flush();
}


UserDefaults &UserDefaults::shared()
{
    static UserDefaults *instance = new UserDefaults(defaultDirectory());
    return *instance;
}

QString UserDefaults::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Orvo"_s;
}

QString UserDefaults::directory() const
{
    return m_directory;
}

QString UserDefaults::filePath() const
{
    return QDir(m_directory).filePath(QString::fromLatin1(fileName));
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

std::optional<UserDefaults::Type> UserDefaults::type(const QString &key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return Type::Bool;
    case QMetaType::LongLong:
        return Type::Int;
    case QMetaType::Double:
        return Type::Double;
    case QMetaType::QString:
        return Type::String;
    case QMetaType::QByteArray:
        return Type::Data;
    case QMetaType::QVariantList:
        return Type::Array;
    case QMetaType::QVariantMap:
        return Type::Map;
    default:
        return std::nullopt;
    }
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::Bool ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<qint64> UserDefaults::intValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::LongLong ? std::optional(v.toLongLong()) : std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::Double ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? std::optional(v.toByteArray()) : std::nullopt;
}

std::optional<QVariantList> UserDefaults::arrayValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantList ? std::optional(v.toList()) : std::nullopt;
}

std::optional<QVariantMap> UserDefaults::mapValue(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? std::optional(v.toMap()) : std::nullopt;
}

std::optional<QStringList> UserDefaults::stringListValue(const QString &key) const
{
    const auto array = arrayValue(key);
    if (!array)
        return std::nullopt;
    QStringList strings;
    strings.reserve(array->size());
    for (const QVariant &element : *array) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<bool> UserDefaults::exactBool(const QString &key) const
{
    const auto number = numberOf(value(key));
    if (number == 0.0)
        return false;
    if (number == 1.0)
        return true;
    return std::nullopt;
}

std::optional<qint64> UserDefaults::exactInt(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    const auto number = numberOf(v);
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number)
        return std::nullopt;
    // 2^63 is exactly representable and already out of range.
    constexpr double limit = 9223372036854775808.0;
    if (*number < -limit || *number >= limit)
        return std::nullopt;
    return qint64(*number);
}

std::optional<double> UserDefaults::exactDouble(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::LongLong) {
        const qint64 n = v.toLongLong();
        const double d = double(n);
        // Round trip through the double: beyond 2^53 not every integer fits.
        constexpr double limit = 9223372036854775808.0;
        if (d >= limit || qint64(d) != n)
            return std::nullopt;
        return d;
    }
    return numberOf(v);
}

void UserDefaults::setBool(const QString &key, bool value)
{
    store(key, value);
}

void UserDefaults::setInt(const QString &key, qint64 value)
{
    store(key, QVariant::fromValue(value));
}

void UserDefaults::setDouble(const QString &key, double value)
{
    store(key, value);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    store(key, value);
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    store(key, value);
}

void UserDefaults::setArray(const QString &key, const QVariantList &value)
{
    setValue(key, value);
}

void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    QVariantList list;
    list.reserve(value.size());
    for (const QString &element : value)
        list.append(element);
    store(key, list);
}

void UserDefaults::setMap(const QString &key, const QVariantMap &value)
{
    setValue(key, value);
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    QVariant kept = normalized(value);
    if (!kept.isValid()) {
        qCWarning(lcSettings).noquote() << "réglage non enregistré, type non pris en charge :" << key
                                        << value.metaType().name();
        return false;
    }
    store(key, std::move(kept));
    return true;
}

std::optional<QVariantMap> UserDefaults::readDocument(const QByteArray &content)
{
    Parsed parsed = parse(content);
    if (!parsed.document)
        return std::nullopt;
    return std::move(parsed.values);
}

QVariant UserDefaults::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
        return QVariant::fromValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant::fromValue(qint64(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &element : value.toStringList())
            list.append(element);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &element : value.toList()) {
            QVariant kept = normalized(element);
            if (!kept.isValid())
                return {};
            list.append(kept);
        }
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            QVariant kept = normalized(it.value());
            if (!kept.isValid())
                return {};
            map.insert(it.key(), kept);
        }
        return map;
    }
    default:
        return {};
    }
}

void UserDefaults::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        const bool unreadable = m_unreadable.contains(key);
        if (!m_values.remove(key) && !unreadable)
            return;
        changedLocked(key);
    }
    scheduleWrite();
    Q_EMIT changed(key);
}

void UserDefaults::store(const QString &key, QVariant value)
{
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_values.find(key);
        if (it != m_values.end() && sameValue(*it, value))
            return;
        m_values.insert(key, std::move(value));
        changedLocked(key);
    }
    scheduleWrite();
    Q_EMIT changed(key);
}

void UserDefaults::reload()
{
    QStringList touched;
    {
        QMutexLocker lock(&m_mutex);
        const QVariantMap before = m_values;
        load();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!m_values.contains(it.key()) || !sameValue(it.value(), m_values.value(it.key())))
                touched.append(it.key());
        }
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
            if (!before.contains(it.key()))
                touched.append(it.key());
        }
    }
    for (const QString &key : std::as_const(touched))
        Q_EMIT changed(key);
}

void UserDefaults::changedLocked(const QString &key)
{
    m_unreadable.remove(key);
    m_pending.insert(key);
}

void UserDefaults::scheduleWrite()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { scheduleWrite(); }, Qt::QueuedConnection);
        return;
    }
    // A write already waits on the queue in use (tests swap queues: one
    // that went away never runs what it held).
    if (m_writeQueue == &MainQueue::shared())
        return;
    m_writeQueue = &MainQueue::shared();
    QPointer<UserDefaults> self(this);
    m_writeHandle = MainQueue::shared().schedule(writeDelay, [self] {
        if (!self)
            return;
        self->m_writeQueue = nullptr;
        self->flush();
    });
}

void UserDefaults::flush()
{
    // Nothing is left waiting on the queue.
    if (QThread::currentThread() == thread() && m_writeQueue == &MainQueue::shared()) {
        MainQueue::shared().cancel(m_writeHandle);
        m_writeQueue = nullptr;
    }
    QMutexLocker lock(&m_mutex);
    if (m_pending.isEmpty())
        return;
    if (writeLocked())
        m_pending.clear();
}

bool UserDefaults::hasPendingWrite() const
{
    QMutexLocker lock(&m_mutex);
    return !m_pending.isEmpty();
}

void UserDefaults::takeOutsideEdit()
{
    QStringList touched;
    {
        QMutexLocker lock(&m_mutex);
        watch();
        QFile file(filePath());
        // A file taken away is written again with the next change.
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes == m_onDisk)
            return;

        Parsed parsed = parse(bytes);
        if (!parsed.document) {
            setAside(parsed.problem);
            // What is in memory goes to a new file.
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
                m_pending.insert(it.key());
        } else {
            for (const QString &key : std::as_const(m_pending)) {
                // Our own changes not yet written win over the edit.
                parsed.unreadable.remove(key);
                if (m_values.contains(key))
                    parsed.values.insert(key, m_values.value(key));
                else
                    parsed.values.remove(key);
            }
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
                if (!parsed.values.contains(it.key()) || !sameValue(it.value(), parsed.values.value(it.key())))
                    touched.append(it.key());
            }
            for (auto it = parsed.values.cbegin(); it != parsed.values.cend(); ++it) {
                if (!m_values.contains(it.key()))
                    touched.append(it.key());
            }
            m_values = parsed.values;
            m_unreadable = parsed.unreadable;
            m_onDisk = bytes;
            warnUnreadable(m_unreadable);
        }
    }
    if (hasPendingWrite())
        scheduleWrite();
    for (const QString &key : std::as_const(touched))
        Q_EMIT changed(key);
    if (!touched.isEmpty())
        Q_EMIT changedOutside(touched);
}

// Watches the folder and the file once they exist. Called with the mutex held
// (or from the constructor).
void UserDefaults::watch()
{
    if (!m_watcher)
        return;
    const QString path = filePath();
    if (!m_watcher->directories().contains(m_directory) && QFileInfo(m_directory).isDir())
        m_watcher->addPath(m_directory);
    if (!m_watcher->files().contains(path) && QFileInfo::exists(path))
        m_watcher->addPath(path);
}

// Reads the file into m_values. Called with the mutex held (or from the
// constructor).
void UserDefaults::load()
{
    m_values.clear();
    m_unreadable = {};
    m_pending.clear();
    m_onDisk.clear();
    m_writable = true;

    QFile file(filePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const Parsed parsed = parse(bytes);
    if (!parsed.document) {
        setAside(parsed.problem);
        return;
    }
    m_values = parsed.values;
    m_unreadable = parsed.unreadable;
    m_onDisk = bytes;
    warnUnreadable(m_unreadable);
}

// Keeps a file that is no store document for the user, never writes over it.
void UserDefaults::setAside(const QString &problem)
{
    const QString path = filePath();
    QString aside = path + u".damaged-"_s
        + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + u".damaged-"_s + QString::number(n);
    m_onDisk.clear();
    if (QFile::rename(path, aside)) {
        m_writable = true;
        qCWarning(lcSettings).noquote() << u"réglages illisibles ("_s + problem + u"), fichier mis de côté : "_s + aside
                                               + u" ; valeurs par défaut"_s;
    } else {
        m_writable = false;
        qCWarning(lcSettings).noquote() << u"réglages illisibles ("_s + problem
                                               + u"), fichier impossible à mettre de côté : "_s + path
                                               + u" ; valeurs par défaut, rien ne sera enregistré"_s;
    }
}

// Writes m_values (and the entries that could not be read, as they were) to
// the file, atomically. Called with the mutex held.
bool UserDefaults::writeLocked()
{
    if (!m_writable)
        return false;
    QJsonObject values = m_unreadable;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        values.insert(it.key(), encode(it.value()));
    QJsonObject root;
    root.insert(QLatin1StringView(formatKey), formatVersion);
    root.insert(u"values"_s, values);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

    if (!QDir().mkpath(m_directory)) {
        qCWarning(lcSettings).noquote() << "réglages non enregistrés : dossier impossible à créer :" << m_directory;
        return false;
    }
    QSaveFile file(filePath());
    // The file names the user's files and private copies: the user's alone,
    // also when an older one was readable by others.
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!opened || file.write(bytes) < 0 || !file.commit()) {
        qCWarning(lcSettings).noquote() << "réglages non enregistrés :" << file.errorString();
        return false;
    }
    m_onDisk = bytes;
    watch();
    return true;
}
