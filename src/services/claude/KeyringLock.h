#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

// Whether the desktop's keyring is locked, found out without unlocking it, and
// its unlocking, which raises the desktop's unlock prompt and so happens only
// when the user asks for it. Shared by the main thread and worker threads.
class KeyringLock
{
public:
    virtual ~KeyringLock() = default;

    // Whether the keyring holding the program's own secrets is locked.
    // Blocks: worker threads only. False when nobody can tell (no keyring).
    virtual bool locked() const = 0;
    // Main thread: raises the desktop's unlock prompt for that keyring;
    // nothing when it is not locked. The outcome arrives through watch().
    virtual void requestUnlock() = 0;
    // Main thread: `unlocked` runs on the main thread each time a part of the
    // keyring is unlocked, as long as `context` lives.
    virtual void watch(QObject *context, std::function<void()> unlocked) = 0;
};

// The Secret Service on a bus (org.freedesktop.secrets): its default
// collection's `Locked` property, its `Unlock` method and prompt, and the
// `PropertiesChanged` signal that gnome-keyring sends for a collection whose
// `Locked` changes (recorded with dbus-monitor against gnome-keyring 42.1:
// interface "org.freedesktop.Secret.Collection", {"Locked": false}).
class SecretServiceLock : public KeyringLock
{
public:
    explicit SecretServiceLock(const QDBusConnection &bus = QDBusConnection::sessionBus());

    bool locked() const override;
    void requestUnlock() override;
    void watch(QObject *context, std::function<void()> unlocked) override;

private:
    QDBusConnection m_bus;
};
