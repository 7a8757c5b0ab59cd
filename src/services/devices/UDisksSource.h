#pragma once

#include "services/devices/DriveSource.h"
#include "platform/ObjectManagerMirror.h"

#include <QDBusConnection>

class QThreadPool;

// Mounted volumes from UDisks2 (org.freedesktop.UDisks2: ObjectManager,
// Block, Filesystem, Drive) on `bus` (the system bus in the program), with
// their sizes from QStorageInfo, read off the main thread. A filesystem
// whose mount points gain a path announces a mount; one that loses it an
// unmount. Volumes UDisks2 asks to ignore are hidden. The cleartext volume
// of an unlocked encrypted partition belongs to the partition's drive.
// Ejecting unmounts the filesystem and every other mounted filesystem of its
// drive and locks every unlocked encrypted partition of it (after unmounting
// its cleartext volume), one after the other, then ejects the drive (or
// powers it off), with UDisks2's asynchronous calls; a step that fails stops
// there and leaves the drive on. A drive that can neither be ejected nor
// powered off keeps its other volumes: only the volume asked for is
// unmounted (and locked, when it is an encrypted partition's). While UDisks2 is
// away there are no volumes, and what it lists when it comes (back) is no
// mount.
class UDisksSource final : public DriveSource
{
    Q_OBJECT

public:
    explicit UDisksSource(const QDBusConnection &bus, QObject *parent = nullptr);
    ~UDisksSource() override;

    void readVolumes(std::function<void(QList<VolumeInfo>)> done) override;
    void eject(const QString &mountPath, std::function<void(bool ok)> done) override;
    void start() override;
    // UDisks2 is on the bus and has answered.
    bool isLoaded() const { return m_objects->isLoaded(); }
    // Until UDisks2 is found missing, stalled or gone.
    bool isAvailable() const override { return m_available; }

    using Interfaces = ObjectManagerMirror::Interfaces;
    // The volumes of UDisks2's objects, without sizes, by mount path order
    // of the objects.
    static QList<VolumeInfo> volumesOf(const ObjectManagerMirror::Objects &objects);

private:
    // Announces the filesystems mounted and unmounted since `before`.
    void announce(const ObjectManagerMirror::Objects &before, ObjectManagerMirror::Change change);
    struct Step {
        enum Kind { Unmount, Lock } kind;
        QString object;
        bool operator==(const Step &) const = default;
    };
    // Runs the steps in order; stops at the first that fails.
    void run(QList<Step> steps, std::function<void(bool ok)> done);
    void callDrive(const QString &path, const QString &method, std::function<void(bool ok)> done);

    QDBusConnection m_bus;
    ObjectManagerMirror *m_objects;
    QThreadPool *m_sizes;
    bool m_available = true;
};
