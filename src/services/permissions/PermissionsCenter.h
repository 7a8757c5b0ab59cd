#pragma once

#include <QObject>
#include <QtQmlIntegration>

// The state of the permissions the program depends on. Lives on the main
// thread.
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

    explicit PermissionsCenter(QObject *parent = nullptr);

    State bluetooth() const { return m_bluetooth; }
    State notifications() const { return m_notifications; }
    State musicAutomation() const { return m_musicAutomation; }
    State spotifyAutomation() const { return m_spotifyAutomation; }

    // Re-reads every state; the answers arrive on the main thread.
    virtual void refresh();
    // The way to let the program read notification texts: here the folder
    // of the notification store is shown in the file manager.
    Q_INVOKABLE void beginFullDiskAccess();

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
    State m_bluetooth = State::NotDetermined;
    State m_notifications = State::NotDetermined;
    State m_musicAutomation = State::NotDetermined;
    State m_spotifyAutomation = State::NotDetermined;
};
