#include "AudioService.h"

#include "shared/Published.h"

AudioService::AudioService(QObject *parent)
    : QObject(parent)
{
}

QString AudioService::volumeSymbol() const
{
    return volumeSymbol(m_volume, m_isMuted);
}

QString AudioService::volumeSymbol(float volume, bool muted)
{
    if (muted || volume < 0.001f)
        return QStringLiteral("speaker.slash.fill");
    if (volume < 0.34f)
        return QStringLiteral("speaker.wave.1.fill");
    if (volume < 0.67f)
        return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

void AudioService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void AudioService::applyDemo()
{
    const QList<AudioOutput> outputs = {
        {2, QStringLiteral("demo.airpods"), QStringLiteral("AirPods Pro"), fourCC("blue")},
        {1, QStringLiteral("demo.builtin"), QStringLiteral("Haut-parleurs MacBook Air"), fourCC("bltn")},
        {3, QStringLiteral("demo.display"), QStringLiteral("Studio Display"), fourCC("usb ")},
    };
    setOutputs(outputs);
    setCurrent(outputs.first());
    setVolumeValue(0.62f);
    setMutedValue(false);
    setCanSetVolume(true);
}

void AudioService::setVolumeValue(float volume)
{
    if (!Published::update(m_volume, volume))
        return;
    emit volumeChanged();
    emit changed();
}

void AudioService::setMutedValue(bool muted)
{
    if (!Published::update(m_isMuted, muted))
        return;
    emit isMutedChanged();
    emit changed();
}

void AudioService::setCanSetVolume(bool canSet)
{
    if (!Published::update(m_canSetVolume, canSet))
        return;
    emit canSetVolumeChanged();
    emit changed();
}

void AudioService::setCurrent(const std::optional<AudioOutput> &current)
{
    if (!Published::update(m_current, current))
        return;
    emit currentChanged();
    emit changed();
}

void AudioService::setOutputs(const QList<AudioOutput> &outputs)
{
    if (!Published::update(m_outputs, outputs))
        return;
    emit outputsChanged();
    emit changed();
}

QVariant AudioService::currentValue() const
{
    return Published::toVariant(m_current);
}

QVariantList AudioService::outputValues() const
{
    return Published::toVariantList(m_outputs);
}
