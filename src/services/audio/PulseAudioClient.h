#pragma once

#include "services/audio/AudioBackend.h"
#include "shared/MainQueue.h"

#include <QHash>
#include <QMap>

class QFileSystemWatcher;

struct pa_context;
struct pa_glib_mainloop;
struct pa_sink_info;
struct pa_server_info;

// The sound server through libpulse, on the GLib main loop that Qt's event
// dispatcher runs on the main thread: every callback arrives there, and no
// call waits for the server. Works the same on PipeWire's pulse server.
//
// Playback devices are the server's sinks, in index order; a sink's id is its
// index + 1 (0 means "none" to the service). The mirror is loaded whole after
// each connection (then `reset`), kept current from the server's sink and
// server notifications, and cleared (then `reset`) when the server goes away;
// a new connection is tried after 1 s, 2 s, 4 s… up to 60 s, and at once when
// the server's socket appears in a folder watched meanwhile. The client never
// starts a sound server.
class PulseAudioClient final : public AudioBackend
{
    Q_OBJECT

public:
    explicit PulseAudioClient(QObject *parent = nullptr);
    ~PulseAudioClient() override;

    void start() override;
    QList<AudioDevice> devices() const override;
    std::optional<AudioDevice> device(quint32 id) const override;
    quint32 defaultOutput() const override;
    void setVolume(quint32 id, float volume) override;
    void setMuted(quint32 id, bool muted) override;
    void setDefaultOutput(quint32 id) override;

    bool isConnected() const { return m_ready; }

    // The local sockets libpulse would try, from PULSE_SERVER ("unix:" entries
    // and bare paths) or, without it, from PULSE_RUNTIME_PATH, XDG_RUNTIME_DIR
    // or libpulse's fallback under the user's config folder.
    static QStringList socketPaths();
    // The machine's id as libpulse names its fallback runtime folder.
    static QString machineId();

    // The device a sink's description makes (its id is its index + 1);
    // nothing for a sink without an index.
    static std::optional<AudioDevice> deviceOf(const pa_sink_info &info);

    // How a sink is connected, from its properties ("device.bus",
    // "device.api", "device.class", "device.form_factor"), the name and type
    // (pa_device_port_type_t) of its active port, and its driver.
    static AudioOutput::Transport transportOf(const QHash<QString, QString> &properties, const QString &portName,
                                              int portType, const QString &driver);

private:
    struct Sink {
        AudioDevice device;
        // Channel volumes as the server has them, so writes keep the balance.
        QByteArray volume;
    };

    void connectToServer();
    void dropConnection();
    void scheduleReconnect();
    // Watches the folders of the server's sockets (or their nearest existing
    // parent) while no server answers.
    void watchForServer();
    void socketFolderChanged();
    void loadAll();
    void applySink(const pa_sink_info *info, bool loading);
    void settleDefault();

    static void onState(pa_context *context, void *self);
    static void onSubscription(pa_context *context, int type, quint32 index, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    static void onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void onLoadedSink(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void onLoadedServer(pa_context *context, const pa_server_info *info, void *self);

    pa_glib_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_started = false;
    bool m_ready = false;
    // Answers still awaited for the first picture of a connection.
    int m_loading = 0;
    QMap<quint32, Sink> m_sinks; // by sink index
    QString m_defaultName;
    quint32 m_lastDefault = 0;
    MainQueue::Handle m_retry = 0;
    QFileSystemWatcher *m_watcher = nullptr;
    int m_retryDelayMs = 1000;
    // The server has been out of reach since the last log line said so: a
    // lasting absence is logged once, when it starts, and once when it ends.
    bool m_saidUnavailable = false;
};
