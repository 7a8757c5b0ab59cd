#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <QtQmlIntegration>

// The state of the permissions the program depends on. Lives on the main
// thread.
//
// On Linux nothing is granted per program: Bluetooth counts as granted when
// BlueZ is on the system bus, notifications when a notification server
// answers, the automation of a player when its MPRIS name is on the session
// bus. What cannot be checked reads as unavailable.
class PermissionsCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(State bluetooth READ bluetooth NOTIFY bluetoothChanged)
    Q_PROPERTY(State notifications READ notifications NOTIFY notificationsChanged)
    Q_PROPERTY(State musicAutomation READ musicAutomation NOTIFY musicAutomationChanged)
    Q_PROPERTY(State spotifyAutomation READ spotifyAutomation NOTIFY spotifyAutomationChanged)

public:
    enum class State { Granted, Denied, NotDetermined, Unavailable };
    Q_ENUM(State)

    // The two players whose automation is checked.
    enum class Player { Music, Spotify };

    // On the program's session and system buses.
    explicit PermissionsCenter(QObject *parent = nullptr);
    // On the given buses (tests put both on a private bus).
    PermissionsCenter(QDBusConnection session, QDBusConnection system, QObject *parent = nullptr);

    State bluetooth() const { return m_bluetooth; }
    State notifications() const { return m_notifications; }
    State musicAutomation() const { return m_musicAutomation; }
    State spotifyAutomation() const { return m_spotifyAutomation; }

    // Re-reads every state; the answers arrive on the main thread, each on
    // its own. Between the call and the answers the old states stay.
    virtual void refresh();
    // The way to let the program read notification texts: here the folder
    // of the notification store is shown in the file manager.
    Q_INVOKABLE void beginFullDiskAccess();
    // The folder of the notification store, which the Slack service owns; the
    // services container hands it in.
    void setNotificationStore(const QString &folder) { m_notificationStore = folder; }

    // Asks whether notifications can be shown, then refreshes.
    void requestNotifications();
    // Nothing to ask on Linux: refreshes on a later turn.
    void requestAutomation(Player player);

    // The settings application's page for a privacy anchor
    // ("Privacy_Bluetooth", …): its program and arguments, or nothing when
    // the desktop has no such page or no settings application is installed.
    static std::optional<std::pair<QString, QStringList>> privacyCommand(const QString &anchor);
    // Opens that page; without one only logs.
    static void openPrivacyPane(const QString &anchor);

    // The MPRIS bus name of a player.
    static QString busName(Player player);

    void setBluetooth(State state);
    void setNotifications(State state);
    void setMusicAutomation(State state);
    void setSpotifyAutomation(State state);

signals:
    void bluetoothChanged();
    void notificationsChanged();
    void musicAutomationChanged();
    void spotifyAutomationChanged();
    // After any published property changed.
    void changed();

private:
    // Whether `name` has an owner on `bus`; false on any failure.
    void probe(const QDBusConnection &bus, const QString &name, std::function<void(bool)> completion);

    QDBusConnection m_session;
    QDBusConnection m_system;
    QString m_notificationStore;
    State m_bluetooth = State::NotDetermined;
    State m_notifications = State::NotDetermined;
    State m_musicAutomation = State::NotDetermined;
    State m_spotifyAutomation = State::NotDetermined;
};
