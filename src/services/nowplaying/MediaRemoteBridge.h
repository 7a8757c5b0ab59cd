#pragma once

#include "services/nowplaying/MediaRemotePayload.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class BridgeLineDecoder;
class QProcess;
class QThread;

// Runs the now-playing helper in a child process:
//   /usr/bin/perl <launcher> <libtavric.so> orvo_stream
// delivers its decoded lines on the main thread, writes command lines to it,
// and relaunches it when it ends (1.5, 3, 4.5 and 6 s later), giving up at
// its fifth end since `start`.
//
// Every launch carries a generation; `start` and `stop` move it on, and the
// end of a child, a pending relaunch and output lines act only for the
// current one: an old child's end never touches a new child, and two
// helpers never run at once. The child dies with Orvo (parent-death signal).
class MediaRemoteBridge : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const MediaRemotePayload &)>;
    using Failure = std::function<void()>;

    enum class Command { Play = 0, Pause = 1, TogglePlayPause = 2, NextTrack = 4, PreviousTrack = 5 };

    struct Locations
    {
        QString perl = QStringLiteral("/usr/bin/perl");
        QString launcher; // mediaremote.pl
        QString library;  // libtavric.so
    };

    // Where the launcher and the library sit next to the program: in the
    // build tree (lib/ beside bin/) or installed (<libdir>/orvo).
    static Locations installedLocations();

    explicit MediaRemoteBridge(QObject *parent = nullptr);
    MediaRemoteBridge(const Locations &locations, QObject *parent = nullptr);
    ~MediaRemoteBridge() override;

    // Ends a child still alive, then launches one; false (and no failure
    // call) when the helper cannot be launched at all.
    virtual bool start(Handler handler, Failure onFailure);
    // A line without its line feed; dropped unless a child runs.
    virtual void write(const QString &line);
    // Ends the child for good: no relaunch follows.
    virtual void stop();

    static QString commandLine(Command command);
    // "seek S" with three decimals in the C locale; S never negative.
    static QString seekLine(double seconds);

    bool isRunning() const;
    qint64 processId() const;
    int restarts() const { return m_restarts; }

    static constexpr std::chrono::milliseconds restartStep{1500};
    static constexpr int maximumEnds = 5;

private:
    bool launch();
    void endChild();
    void didTerminate(quint64 generation);
    void deliver(quint64 generation, const MediaRemotePayload &payload);

    Locations m_locations;
    QProcess *m_process = nullptr;
    QThread *m_thread;
    BridgeLineDecoder *m_decoder;
    Handler m_handler;
    Failure m_onFailure;
    quint64 m_generation = 0;
    quint64 m_relaunch = 0; // handle of the pending relaunch
    bool m_stopping = false;
    // Chunks handed to the parse thread and not yet consumed there, and
    // whether its buffer was empty after the last one.
    int m_chunksInFlight = 0;
    bool m_parseBufferEmpty = true;
    int m_restarts = 0;
};
