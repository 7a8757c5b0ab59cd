#pragma once

#include "services/audio/AudioBackend.h"
#include "shared/KeyedListModel.h"
#include "shared/values/AudioOutput.h"

#include <QList>
#include <QObject>
#include <QDateTime>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// The default audio output: which device, its volume and mute state, and the
// list of output devices. Lives on the main thread.
//
// It follows the sound server through an AudioBackend (the PulseAudio client
// unless one is given) and posts on the event bus: `volume` when the server
// reports a change of the followed device's volume or mute that the program
// did not make within the last 0.8 s, `audioRoute` when the server's default
// output changes to a device with a name. Connecting, reconnecting and losing
// the server post nothing; while the server is away there is no output.
class AudioService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(float volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)
    Q_PROPERTY(bool canSetVolume READ canSetVolume NOTIFY canSetVolumeChanged)
    // null when the default output cannot be described
    Q_PROPERTY(QVariant current READ currentValue NOTIFY currentChanged)
    // The outputs in the server's order; roles key (the id as text),
    // outputId, uid, name, transport.
    Q_PROPERTY(ValueListModel *outputs READ outputModel CONSTANT)
    Q_PROPERTY(QString volumeSymbol READ volumeSymbol NOTIFY changed)

public:
    explicit AudioService(QObject *parent = nullptr);
    // Follows `backend` (which it adopts) instead of the sound server.
    explicit AudioService(AudioBackend *backend, QObject *parent = nullptr);

    // 0 to 1.
    float volume() const { return m_volume; }
    bool isMuted() const { return m_isMuted; }
    bool canSetVolume() const { return m_canSetVolume; }
    const std::optional<AudioOutput> &current() const { return m_current; }
    const QList<AudioOutput> &outputs() const { return m_outputs; }
    ValueListModel *outputModel() const { return m_outputModel; }
    // The roles of a list of outputs, as `outputs` has them.
    static KeyedListModel<AudioOutput> *makeOutputModel(QObject *parent);

    // The speaker symbol for the volume and mute state.
    QString volumeSymbol() const;
    static QString volumeSymbol(float volume, bool muted);

    // Follows the default output once started; later calls do nothing.
    virtual void start();
    // Demo outputs and volume; registers nothing.
    virtual void applyDemo();

    // Rebuilds `outputs` from the server's devices.
    void refreshOutputs();
    // Volume of the followed device, clamped to 0 … 1; a value above 0 also
    // unmutes. Published at once, written when the device allows it.
    Q_INVOKABLE void setVolume(float volume);
    Q_INVOKABLE void setMuted(bool muted);
    // Asks the server to make `id` its default output. Nothing is published
    // here: the change comes back from the server like any other switch.
    Q_INVOKABLE void setDefaultOutput(quint32 id);

    // Own writes keep the server's echo from being announced for this long.
    static constexpr int ownChangeWindowMs = 800;

    void setVolumeValue(float volume);
    void setMutedValue(bool muted);
    void setCanSetVolume(bool canSet);
    void setCurrent(const std::optional<AudioOutput> &current);
    void setOutputs(const QList<AudioOutput> &outputs);

signals:
    void volumeChanged();
    void isMutedChanged();
    void canSetVolumeChanged();
    void currentChanged();
    void outputsChanged();
    // After any published property changed.
    void changed();

private:
    QVariant currentValue() const;

    void attach(quint32 id, bool announce);
    void detach();
    void readVolume(bool fromSystem);
    std::optional<AudioOutput> makeOutput(quint32 id) const;
    void onReset();
    void onDefaultOutputChanged();
    void onDeviceChanged(quint32 id);

    float m_volume = 0.5f;
    bool m_isMuted = false;
    bool m_canSetVolume = true;
    std::optional<AudioOutput> m_current;
    QList<AudioOutput> m_outputs;
    KeyedListModel<AudioOutput> *m_outputModel = makeOutputModel(this);
    bool m_started = false;
    AudioBackend *m_backend = nullptr;
    // The device followed; 0 means none.
    quint32 m_deviceId = 0;
    // End of the own-change window.
    QDateTime m_userAdjustingUntil = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    bool m_ownMute = false; // what Orvo's own last mute write asked for
};
