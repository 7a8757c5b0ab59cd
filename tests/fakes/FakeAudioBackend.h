#pragma once

#include "services/audio/AudioBackend.h"

#include <QList>

// A scripted sound server for the audio service. The test sets the server's
// state with the `server…` calls, each of which emits what the real client
// would; the service's writes are recorded and, unless `echoWrites` is off,
// come back as the server's own notification like on a real server.
class FakeAudioBackend final : public AudioBackend
{
    Q_OBJECT

public:
    // An output as the server lists it: uid "sink.<id>", its volume settable
    // when it has one, its mute always.
    static AudioDevice device(quint32 id, const QString &name, AudioOutput::Transport transport,
                              std::optional<float> volume = 0.5f, bool muted = false)
    {
        AudioDevice d;
        d.id = id;
        d.uid = QStringLiteral("sink.") + QString::number(id);
        d.name = name;
        d.transport = transport;
        d.volume = volume;
        d.volumeSettable = volume.has_value();
        d.muted = muted;
        d.muteSettable = true;
        return d;
    }

    struct VolumeWrite {
        quint32 id;
        float volume;
    };
    struct MuteWrite {
        quint32 id;
        bool muted;
    };

    explicit FakeAudioBackend(QObject *parent = nullptr);

    // Sets the state the server has before start (no signal).
    void preset(const QList<AudioDevice> &devices, quint32 defaultOutput);

    // The server's changes, each followed by the client's signal.
    void serverSetVolume(quint32 id, float volume);
    void serverSetMuted(quint32 id, bool muted);
    void serverSetDevice(const AudioDevice &device); // replaces by id
    void serverAddDevice(const AudioDevice &device);
    void serverRemoveDevice(quint32 id);
    void serverSetDefault(quint32 id);
    // The server goes away (the mirror empties) and comes back.
    void serverLeave();
    void serverReturn(const QList<AudioDevice> &devices, quint32 defaultOutput);

    void start() override;
    QList<AudioDevice> devices() const override { return m_devices; }
    std::optional<AudioDevice> device(quint32 id) const override;
    quint32 defaultOutput() const override { return m_default; }
    void setVolume(quint32 id, float volume) override;
    void setMuted(quint32 id, bool muted) override;
    void setDefaultOutput(quint32 id) override;

    bool echoWrites = true;
    int starts = 0;
    QList<VolumeWrite> volumeWrites;
    QList<MuteWrite> muteWrites;
    QList<quint32> defaultWrites;

private:
    AudioDevice *find(quint32 id);

    QList<AudioDevice> m_devices;
    quint32 m_default = 0;
};
