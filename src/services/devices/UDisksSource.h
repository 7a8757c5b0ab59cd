#pragma once

#include "services/devices/DriveSource.h"

#include <QDBusConnection>
#include <QMap>
#include <QVariantMap>

class QDBusMessage;
class QThreadPool;

// Mounted volumes from UDisks2 (org.freedesktop.UDisks2: ObjectManager,
// Block, Filesystem, Drive) on `bus` (the system bus in the program), with
// their sizes from QStorageInfo, read off the main thread. A filesystem
// whose mount points gain a path announces a mount; one that loses it an
// unmount. Volumes UDisks2 asks to ignore are hidden. Ejecting unmounts the
// filesystem, then ejects the drive (or powers it off), with UDisks2's
// asynchronous calls.
class UDisksSource final : public DriveSource
{
    Q_OBJECT

public:
    explicit UDisksSource(const QDBusConnection &bus, QObject *parent = nullptr);
    ~UDisksSource() override;

    void readVolumes(std::function<void(QList<VolumeInfo>)> done) override;
    void eject(const QString &mountPath, std::function<void(bool ok)> done) override;
    void start() override;
    // UDisks2 has answered once.
    bool isLoaded() const { return m_loaded; }

    using Interfaces = QMap<QString, QVariantMap>;
    // The volumes of UDisks2's objects, without sizes, by mount path order
    // of the objects.
    static QList<VolumeInfo> volumesOf(const QMap<QString, Interfaces> &objects);

private slots:
    void reload();
    void interfacesAdded(const QDBusMessage &message);
    void interfacesRemoved(const QDBusMessage &message);
    void propertiesChanged(const QDBusMessage &message);

private:
    bool deferWhileLoading();
    void apply(QMap<QString, Interfaces> objects);
    void callDrive(const QString &path, const QString &method, std::function<void(bool ok)> done);

    QDBusConnection m_bus;
    QThreadPool *m_sizes;
    bool m_started = false;
    bool m_loading = false;
    bool m_again = false;
    // The first answer came.
    bool m_loaded = false;
    QMap<QString, Interfaces> m_objects;
};
