#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A scripted KDE Connect daemon on the session bus (own connection): its
// daemon object answers `devices(onlyReachable, onlyPaired)`, each device
// `hasPlugin(name)`, and each share object `shareUrl(url)`, which it records.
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
    // When true, every shared local file is opened, read and closed, as the
    // daemon's upload does.
    bool readsFiles = false;

    // (device id, url) of every shareUrl call, in order.
    QList<QPair<QString, QString>> shared;
    // Method names of every call received.
    QStringList calls;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection m_bus;
};
