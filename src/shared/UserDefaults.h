#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The program's user defaults: a small typed key/value store kept in one JSON
// file, `$XDG_CONFIG_HOME/Orvo/defaults.json`.
//
// Every value keeps the type it was stored with: bool, 64-bit integer, double,
// string, data (bytes), array and map are seven different things, so a
// string stored where a number is expected never reads as a number. Arrays
// and maps hold values of the same seven types, nested as deep as needed.
//
// Every change is written to disk at once, atomically (a temporary file renamed
// over the old one). A file that cannot be read back (broken JSON, unknown
// shape) is never overwritten: it is renamed aside with a ".damaged-<time>"
// suffix, one warning is logged, and the store starts empty.
//
// Threads: the store is meant to be used from the main thread, where all the
// program's state lives. Its data is guarded by a mutex, so a read or write
// from another thread is safe too; `changed` is then emitted on that thread.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    enum class Type { Bool, Int, Double, String, Data, Array, Map };
    Q_ENUM(Type)

    // A store kept in `directory` (created on the first write).
    explicit UserDefaults(const QString &directory, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The program's store, in QStandardPaths::GenericConfigLocation + "/Orvo".
    // Created on first use, never destroyed. Tests build their own store on a
    // temporary folder, or call QStandardPaths::setTestModeEnabled(true)
    // before the first use so the shared one stays out of the user's files.
    static UserDefaults &shared();
    // Folder of the shared store: GenericConfigLocation + "/Orvo".
    static QString defaultDirectory();

    QString directory() const;
    QString filePath() const;

    bool contains(const QString &key) const;
    std::optional<Type> type(const QString &key) const;
    QStringList keys() const;

    // The stored value with its own type (bool, qint64, double, QString,
    // QByteArray, QVariantList, QVariantMap); invalid when the key is absent.
    QVariant value(const QString &key) const;

    // Strict readers: a value only when it was stored with that very type.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> intValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QVariantList> arrayValue(const QString &key) const;
    std::optional<QVariantMap> mapValue(const QString &key) const;
    // An array whose elements are all strings.
    std::optional<QStringList> stringListValue(const QString &key) const;

    // Numeric readers: any stored number (bool, integer or double) that
    // converts exactly to the wanted type. A bool reads from 0 or 1 only;
    // strings and other kinds never convert.
    std::optional<bool> exactBool(const QString &key) const;
    std::optional<qint64> exactInt(const QString &key) const;
    std::optional<double> exactDouble(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void setArray(const QString &key, const QVariantList &value);
    void setStringList(const QString &key, const QStringList &value);
    void setMap(const QString &key, const QVariantMap &value);
    // Stores a QVariant of a supported kind (bool, any integer, double or
    // float, QString, QByteArray, QStringList, QVariantList, QVariantMap,
    // QVariantHash, nested as deep as needed). Returns false, and stores
    // nothing, for anything else.
    bool setValue(const QString &key, const QVariant &value);

    void remove(const QString &key);

    // Reads the file again, dropping what is in memory (a damaged file is
    // kept aside as at creation).
    void reload();

    // Normalised form of `value` as the store keeps it, or an invalid
    // QVariant when it holds something the store cannot keep.
    static QVariant normalized(const QVariant &value);

Q_SIGNALS:
    // A key was set to a different value or removed.
    void changed(const QString &key);

private:
    void store(const QString &key, QVariant value);
    void load();
    bool writeLocked();

    mutable QMutex m_mutex;
    QString m_directory;
    QVariantMap m_values;
    bool m_writable = true;
};
