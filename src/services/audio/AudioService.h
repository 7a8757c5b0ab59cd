#pragma once

#include "services/audio/AudioOutput.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// The default audio output: which device, its volume and mute state, and the
// list of output devices. Lives on the main thread.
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
    Q_PROPERTY(QVariantList outputs READ outputValues NOTIFY outputsChanged)
    Q_PROPERTY(QString volumeSymbol READ volumeSymbol NOTIFY changed)

public:
    explicit AudioService(QObject *parent = nullptr);

    // 0 to 1.
    float volume() const { return m_volume; }
    bool isMuted() const { return m_isMuted; }
    bool canSetVolume() const { return m_canSetVolume; }
    const std::optional<AudioOutput> &current() const { return m_current; }
    const QList<AudioOutput> &outputs() const { return m_outputs; }

    // The speaker symbol for the volume and mute state.
    QString volumeSymbol() const;
    static QString volumeSymbol(float volume, bool muted);

    // Follows the default output once started; later calls do nothing.
    virtual void start();
    // Demo outputs and volume; registers nothing.
    virtual void applyDemo();

    void setVolumeValue(float volume);
    void setMutedValue(bool muted);
    void setCanSetVolume(bool canSet);
    void setCurrent(const std::optional<AudioOutput> &current);
    void setOutputs(const QList<AudioOutput> &outputs);

    // The big-endian value of a four-character transport code ("blue").
    static constexpr quint32 fourCC(const char (&code)[5])
    {
        return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
            | quint32(quint8(code[3]));
    }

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
    QVariantList outputValues() const;

    float m_volume = 0.5f;
    bool m_isMuted = false;
    bool m_canSetVolume = true;
    std::optional<AudioOutput> m_current;
    QList<AudioOutput> m_outputs;
    bool m_started = false;
};
