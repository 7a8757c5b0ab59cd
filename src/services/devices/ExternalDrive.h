#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

// A mounted external volume.
struct ExternalDrive
{
    Q_GADGET
    QML_VALUE_TYPE(externalDrive)
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 available MEMBER available)

public:
    // The mount point as a file URL; identifies the drive.
    QUrl url;
    // The volume's name; the mount point's last path component without one.
    QString name;
    // Bytes; 0 when the volume does not say.
    qint64 total = 0;
    qint64 available = 0;

    bool operator==(const ExternalDrive &) const = default;
};

inline size_t qHash(const ExternalDrive &drive, size_t seed = 0)
{
    return qHashMulti(seed, drive.url, drive.name, drive.total, drive.available);
}

Q_DECLARE_METATYPE(ExternalDrive)
