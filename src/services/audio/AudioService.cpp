#include "AudioService.h"

#include "services/audio/PulseAudioClient.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/Published.h"

#include <cmath>

AudioService::AudioService(QObject *parent)
    : QObject(parent)
{
}

AudioService::AudioService(AudioBackend *backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
    if (m_backend)
        m_backend->setParent(this);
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
    if (!m_backend)
        m_backend = new PulseAudioClient(this);
    connect(m_backend, &AudioBackend::reset, this, &AudioService::onReset);
    connect(m_backend, &AudioBackend::devicesChanged, this, &AudioService::refreshOutputs);
    connect(m_backend, &AudioBackend::defaultOutputChanged, this, &AudioService::onDefaultOutputChanged);
    connect(m_backend, &AudioBackend::deviceChanged, this, &AudioService::onDeviceChanged);
    m_backend->start();
    refreshOutputs();
    attach(m_backend->defaultOutput(), false);
}

void AudioService::onReset()
{
    // A fresh picture of the server (connected, back, or gone): followed
    // silently, like the state found at start.
    refreshOutputs();
    attach(m_backend->defaultOutput(), false);
}

void AudioService::onDefaultOutputChanged()
{
    const quint32 id = m_backend->defaultOutput();
    if (id != m_deviceId)
        attach(id, true);
}

void AudioService::onDeviceChanged(quint32 id)
{
    // A device's name or port may change its entry in the list; `current`
    // stays as it is until the default output itself changes.
    refreshOutputs();
    if (id != 0 && id == m_deviceId)
        readVolume(true);
}

void AudioService::refreshOutputs()
{
    if (!m_backend)
        return;
    QList<AudioOutput> outputs;
    for (const AudioDevice &device : m_backend->devices()) {
        if (const auto output = makeOutput(device.id))
            outputs.append(*output);
    }
    setOutputs(outputs);
}

std::optional<AudioOutput> AudioService::makeOutput(quint32 id) const
{
    if (id == 0 || !m_backend)
        return std::nullopt;
    const std::optional<AudioDevice> device = m_backend->device(id);
    if (!device || device->name.isEmpty())
        return std::nullopt;
    AudioOutput output;
    output.id = id;
    output.uid = device->uid.isEmpty() ? QString::number(id) : device->uid;
    output.name = device->name;
    output.transport = device->transport;
    return output;
}

void AudioService::attach(quint32 id, bool announce)
{
    detach();
    m_deviceId = id;
    setCurrent(makeOutput(id));
    readVolume(false);
    if (announce && m_current)
        EventBus::shared().post(IslandEvent{IslandEvent::AudioRoute{*m_current}});
}

void AudioService::detach()
{
    // The backend reports every device; following one needs no registration.
    m_deviceId = 0;
}

void AudioService::readVolume(bool fromSystem)
{
    const std::optional<AudioDevice> device =
        m_deviceId != 0 && m_backend ? m_backend->device(m_deviceId) : std::nullopt;
    const bool readable = device && device->volume.has_value();
    const float level = readable ? *device->volume : m_volume;
    const bool muted = device && device->muted;

    const bool changed = (readable && std::abs(level - m_volume) > 0.001f) || muted != m_isMuted;

    setCanSetVolume(readable);
    if (readable)
        setVolumeValue(level);
    setMutedValue(muted);

    if (changed && fromSystem && Clock::shared().now() > m_userAdjustingUntil)
        EventBus::shared().post(IslandEvent{IslandEvent::Volume{m_volume, m_isMuted, m_current ? m_current->name : QString()}});
}

void AudioService::setVolume(float volume)
{
    // A mute Orvo wrote moments ago counts even while the server's report of
    // it is still on its way (an older report may say "not muted" meanwhile).
    const bool mutedHere = m_isMuted || (m_ownMute && Clock::shared().now() <= m_userAdjustingUntil);
    m_userAdjustingUntil = Clock::shared().now().addMSecs(ownChangeWindowMs);
    // At or below 0 (or not a number) is silence; above 1 is full volume.
    const float clamped = !(volume > 0.f) ? 0.f : volume > 1.f ? 1.f : volume;
    const std::optional<AudioDevice> device =
        m_deviceId != 0 && m_backend ? m_backend->device(m_deviceId) : std::nullopt;
    if (device && device->volumeSettable)
        m_backend->setVolume(m_deviceId, clamped);
    if (mutedHere && clamped > 0.f)
        setMuted(false);
    setVolumeValue(clamped);
}

void AudioService::setMuted(bool muted)
{
    m_userAdjustingUntil = Clock::shared().now().addMSecs(ownChangeWindowMs);
    m_ownMute = muted;
    const std::optional<AudioDevice> device =
        m_deviceId != 0 && m_backend ? m_backend->device(m_deviceId) : std::nullopt;
    if (device && device->muteSettable)
        m_backend->setMuted(m_deviceId, muted);
    setMutedValue(muted);
}

void AudioService::setDefaultOutput(quint32 id)
{
    if (m_backend && m_started && id != 0)
        m_backend->setDefaultOutput(id);
}

void AudioService::applyDemo()
{
    const QList<AudioOutput> outputs = {
        {2, QStringLiteral("demo.airpods"), QStringLiteral("AirPods Pro"), AudioOutput::Transport::Bluetooth},
        {1, QStringLiteral("demo.builtin"), QStringLiteral("Haut-parleurs MacBook Air"), AudioOutput::Transport::BuiltIn},
        {3, QStringLiteral("demo.display"), QStringLiteral("Studio Display"), AudioOutput::Transport::Usb},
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
    m_outputModel->setItems(m_outputs);
    emit outputsChanged();
    emit changed();
}

QVariant AudioService::currentValue() const
{
    return Published::toVariant(m_current);
}

KeyedListModel<AudioOutput> *AudioService::makeOutputModel(QObject *parent)
{
    const auto key = [](const AudioOutput &output) { return QString::number(output.id); };
    return new KeyedListModel<AudioOutput>(
        key,
        {
            {"key", [key](const AudioOutput &output) { return QVariant(key(output)); }},
            {"outputId", [](const AudioOutput &output) { return QVariant(output.id); }},
            {"uid", [](const AudioOutput &output) { return QVariant(output.uid); }},
            {"name", [](const AudioOutput &output) { return QVariant(output.name); }},
            {"transport", [](const AudioOutput &output) { return QVariant::fromValue(output.transport); }},
        },
        parent);
}
