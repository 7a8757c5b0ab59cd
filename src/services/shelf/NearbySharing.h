#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// Sends files to a nearby device of the user's, in two steps: which devices
// can take files now, then the files to the one chosen. Answers run once,
// on the main thread.
class NearbySharing
{
public:
    struct Device {
        QString id;
        QString name;
        bool operator==(const Device &) const = default;
    };
    // The reachable paired devices that take files (empty when there is
    // none or nobody answers).
    using Devices = std::function<void(const QList<Device> &devices)>;
    // true when the files were handed over for sending.
    using Done = std::function<void(bool sent)>;

    virtual ~NearbySharing() = default;
    virtual void devices(Devices answer) = 0;
    virtual void share(const QList<QUrl> &files, const QString &deviceId, Done done) = 0;
};
