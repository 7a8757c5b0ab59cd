#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What the system says of one mounted volume. An answer it does not give
// is none.
struct VolumeInfo
{
    QString mountPath;
    std::optional<QString> name;
    std::optional<bool> isInternal;
    std::optional<bool> isEjectable;
    std::optional<bool> isRemovable;
    std::optional<bool> isRootFileSystem;
    std::optional<bool> isLocal;
    std::optional<bool> isBrowsable;
    std::optional<qint64> total;
    std::optional<qint64> available;
    // False when the volume's values could not be read at all.
    bool readable = true;

    bool operator==(const VolumeInfo &) const = default;
};

// Where the devices service reads the mounted volumes and ejects them.
class DriveSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The mounted volumes the system does not hide, in its order, handed to
    // `done` on the main thread (at once or later).
    virtual void readVolumes(std::function<void(QList<VolumeInfo>)> done) = 0;
    // Unmounts the volume at `mountPath` and ejects (or powers off) its
    // device in the background, after unmounting every other volume of that
    // device; when one of them cannot be unmounted the device is left on.
    // `done` runs on the main thread with the outcome.
    virtual void eject(const QString &mountPath, std::function<void(bool ok)> done) = 0;
    // Starts listening.
    virtual void start() = 0;
    // The system's volume service answers: false once it is found missing,
    // stalled or gone (its volumes are then unknown, not none), true again
    // when it answers. `volumesChanged` follows each change.
    virtual bool isAvailable() const = 0;

signals:
    void volumeMounted(const QString &mountPath);
    // `name` is the volume's name, empty when the system gives none.
    void volumeUnmounted(const QString &name);
    // The volumes changed without being mounted or unmounted: the system's
    // first answer, or the system service leaving, coming back or found
    // missing.
    void volumesChanged();
};
