#pragma once

#include "shared/values/AudioOutput.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What the sound server reports about one playback device (a sink).
struct AudioDevice
{
    // Never 0: 0 means "no device" throughout the audio service.
    quint32 id = 0;
    // Persistent identifier (the sink's name); empty when the server gives none.
    QString uid;
    // Name as the system shows it; empty when it cannot be read.
    QString name;
    AudioOutput::Transport transport = AudioOutput::Transport::Unknown;
    // Volume 0 … 1, none when the device has no readable main volume.
    std::optional<float> volume;
    bool volumeSettable = false;
    bool muted = false;
    bool muteSettable = false;

    bool operator==(const AudioDevice &) const = default;
};

// The sound server as the audio service sees it: a mirror of its playback
// devices and default output, read synchronously on the main thread, plus
// writes that take effect when the server reports them back. The platform
// client keeps the mirror current from the server's notifications.
class AudioBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Connects (once) and keeps connecting while the server is away.
    virtual void start() = 0;

    // Playback devices in the server's order; empty while disconnected.
    virtual QList<AudioDevice> devices() const = 0;
    virtual std::optional<AudioDevice> device(quint32 id) const = 0;
    // The default output's id, 0 when there is none or it is unknown.
    virtual quint32 defaultOutput() const = 0;

    virtual void setVolume(quint32 id, float volume) = 0;
    virtual void setMuted(quint32 id, bool muted) = 0;
    // Makes `id` the default output (also for event sounds, which follow it).
    virtual void setDefaultOutput(quint32 id) = 0;

signals:
    // The mirror was (re)loaded as a whole: connected, reconnected, or cleared
    // because the server went away. Not a change the user made.
    void reset();
    // A device appeared or disappeared.
    void devicesChanged();
    // The server's default output changed.
    void defaultOutputChanged();
    // Something of one device changed (volume, mute, name, port…).
    void deviceChanged(quint32 id);
};
