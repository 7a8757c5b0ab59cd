#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QJsonObject>
#include <QSet>

#include <chrono>
#include <cstdint>

#include <optional>

// The program's user defaults: a small typed key/value store kept in one JSON
// file, `$XDG_CONFIG_HOME/Orvo/defaults.json`.
//
// Every value keeps the type it was stored with: bool, 64-bit integer, double,
// string, data (bytes), array and map are seven different things, so a
// string stored where a number is expected never reads as a number. Arrays
// and maps hold values of the same seven types, nested as deep as needed.
//
// Changes are written together, a short moment (`writeDelay`) after the first
// of them, atomically (a temporary file renamed over the old one); `flush()`
// writes at once, and the destructor flushes. A burst of changes (a page
// swipe, each keystroke of a text) thus costs one write, and no change is lost.
//
// Reading is key by key: a value that cannot be read (a hand-written
// `"haptics": false`, `{"int": 1.5}`) is left out, so its setting reads as its
// default, and it stays in the file as it was until that key is set again.
// Only a file that is not a store document at all (broken JSON, another
// shape) is renamed aside with a ".damaged-<time>" suffix, with one warning,
// and the store starts empty; it is never written over.
//
// The file may be edited while the program runs: the store watches it and
// takes an outside edit in (`changedOutside`), keeping only its own changes
// not yet written; it never writes an edit away.
//
// Threads: the store is meant to be used from the main thread, where all the
// program's state lives. Its data is guarded by a mutex, so a read or write
// from another thread is safe too; `changed` is then emitted on that thread.
class QFileSystemWatcher;

class UserDefaults : public QObject
{
    Q_OBJECT

public:
    enum class Type { Bool, Int, Double, String, Data, Array, Map };
    Q_ENUM(Type)

    // How long changes gather before they are written together.
    static constexpr std::chrono::milliseconds writeDelay{400};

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

    // Writes the changes not yet on disk, now. Called at quit.
    void flush();
    // Whether some change is not on disk yet.
    bool hasPendingWrite() const;
    // Takes in what another program wrote to the file (the watcher calls it;
    // public for tests). Keys changed here and not yet written keep their
    // value here.
    void takeOutsideEdit();

    // The values a file's `content` holds, read as at start (unreadable
    // values left out); nullopt when it is no store document at all.
    static std::optional<QVariantMap> readDocument(const QByteArray &content);

    // Normalised form of `value` as the store keeps it, or an invalid
    // QVariant when it holds something the store cannot keep.
    static QVariant normalized(const QVariant &value);

    // Type-aware equality: QVariant's own operator== calls true equal to 1
    // and NaN unequal to itself.
    static bool sameValue(const QVariant &a, const QVariant &b);

Q_SIGNALS:
    // A key was set to a different value or removed.
    void changed(const QString &key);
    // The file was edited by someone else and these keys now read otherwise
    // (each was also announced by `changed`).
    void changedOutside(const QStringList &keys);

private:
    void store(const QString &key, QVariant value);
    void load();
    void setAside(const QString &problem);
    bool writeLocked();
    void changedLocked(const QString &key);
    void scheduleWrite();
    void watch();

    mutable QMutex m_mutex;
    QString m_directory;
    QVariantMap m_values;
    // Entries of the file that could not be read, written back as they were.
    QJsonObject m_unreadable;
    // Keys changed since the last write.
    QSet<QString> m_pending;
    // The file's content as last read or written here.
    QByteArray m_onDisk;
    bool m_writable = true;
    // The queue a write waits on, if one does.
    const void *m_writeQueue = nullptr;
    std::uint64_t m_writeHandle = 0;
    QFileSystemWatcher *m_watcher = nullptr;
};
