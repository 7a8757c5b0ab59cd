#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A scripted KDE Connect daemon on the session bus (own connection).
//
// Recorded from Debian 12's kdeconnect 22.12.3 (kdeconnectd run on a private
// bus, `gdbus introspect` of /modules/kdeconnect; the device and share
// members from the exported names of libkdeconnectcore and the share plugin,
// since no phone can pair on a build machine):
// - /modules/kdeconnect, org.kde.kdeconnect.daemon: devices() /
//   devices(b onlyReachable) / devices(b, b onlyPaired) → as, and
//   deviceNames with the same arguments → a{ss} (id → name), both in the
//   order of the ids; signals deviceAdded(s), deviceRemoved(s),
//   deviceVisibilityChanged(s, b), deviceListChanged().
// - /modules/kdeconnect/devices/<id>, org.kde.kdeconnect.device: properties
//   name (s), type (s), isReachable (b) and isTrusted (b) (isPaired on newer
//   daemons) through org.freedesktop.DBus.Properties; hasPlugin(s) → b,
//   loadedPlugins() → as.
// - …/<id>/share, org.kde.kdeconnect.device.share: shareUrl(s),
//   shareUrls(as), shareText(s); the object exists only while the share
//   plugin is loaded.
// - An unknown path answers org.freedesktop.DBus.Error.UnknownObject "No such
//   object path '<path>'" (recorded).
// It can misbehave: answer with the wrong types, never answer, or fail the
// share call.
class FakeKdeConnect : public QDBusVirtualObject
{
    Q_OBJECT
public:
    struct Device {
        QString id;
        bool reachable = true;
        bool paired = true;
        bool sharePlugin = true;
        QString name = QStringLiteral("Téléphone");
        QString type = QStringLiteral("smartphone");
    };
    enum class Mode { Normal, WrongTypes, Stall, ShareFails };

    FakeKdeConnect();
    ~FakeKdeConnect() override;

    // Takes the name and the object; false when the name is taken.
    bool start();
    // Leaves the bus (the name goes away).
    void stop();

    QList<Device> devices;
    Mode mode = Mode::Normal;
    // Newer daemons call the pairing property isPaired.
    bool pairedPropertyIsPaired = false;
    // When true, every shared local file is opened, read and closed, as the
    // daemon's upload does.
    bool readsFiles = false;

    // (device id, url) of every shared url, in order.
    QList<QPair<QString, QString>> shared;
    // Method names of every call received.
    QStringList calls;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    const Device *device(const QString &id) const;
    QList<const Device *> listed(const QVariantList &args) const;
    QVariantMap properties(const Device &device) const;

    QDBusConnection m_bus;
};
