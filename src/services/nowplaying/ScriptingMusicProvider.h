#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The two players Orvo drives by name, over MPRIS: Spotify
// (org.mpris.MediaPlayer2.spotify) and the system music application,
// Rhythmbox (org.mpris.MediaPlayer2.rhythmbox). A player counts as running
// when its name has an owner; nothing here ever starts one. Every call is
// asynchronous with a short time-out, so a player that stalls never holds
// the main thread.
class ScriptingMusicProvider : public QObject
{
    Q_OBJECT

public:
    enum class App { Spotify, Music };

    struct Snapshot
    {
        App app = App::Spotify;
        QString title;
        QString artist;
        QString album;
        double duration = 0; // seconds
        double position = 0; // seconds
        bool isPlaying = false;
        QString trackID;
        std::optional<QString> artworkURL;

        bool operator==(const Snapshot &) const = default;
    };

    enum class Command { PlayPause, NextTrack, PreviousTrack, Seek };

    static constexpr int callTimeoutMs = 500;

    explicit ScriptingMusicProvider(QObject *parent = nullptr);
    explicit ScriptingMusicProvider(const QDBusConnection &bus, QObject *parent = nullptr);

    static QString busName(App app);
    static QString bundleID(App app); // "com.spotify.client", "com.apple.Music"

    // The playing player's snapshot, else the first paused one (Spotify
    // first); nothing when neither runs or both are stopped. Always answers,
    // on a later turn.
    virtual void fetch(std::function<void(std::optional<Snapshot>)> done);
    // Sends a command to that player; a failure is silent. Seeks go to the
    // track of its last snapshot, never below 0.
    virtual void send(Command command, App app, double seconds = 0);

private:
    QDBusConnection m_bus;
    QString m_trackID[2]; // of the last snapshot of each player
};
