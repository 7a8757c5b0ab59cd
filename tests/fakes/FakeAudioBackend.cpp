#include "FakeAudioBackend.h"

FakeAudioBackend::FakeAudioBackend(QObject *parent)
    : AudioBackend(parent)
{
}

void FakeAudioBackend::preset(const QList<AudioDevice> &devices, quint32 defaultOutput)
{
    m_devices = devices;
    m_default = defaultOutput;
}

void FakeAudioBackend::start()
{
    ++starts;
}

AudioDevice *FakeAudioBackend::find(quint32 id)
{
    for (AudioDevice &device : m_devices) {
        if (device.id == id)
            return &device;
    }
    return nullptr;
}

std::optional<AudioDevice> FakeAudioBackend::device(quint32 id) const
{
    for (const AudioDevice &device : m_devices) {
        if (device.id == id)
            return device;
    }
    return std::nullopt;
}

void FakeAudioBackend::serverSetVolume(quint32 id, float volume)
{
    if (AudioDevice *device = find(id)) {
        device->volume = volume;
        emit deviceChanged(id);
    }
}

void FakeAudioBackend::serverSetMuted(quint32 id, bool muted)
{
    if (AudioDevice *device = find(id)) {
        device->muted = muted;
        emit deviceChanged(id);
    }
}

void FakeAudioBackend::serverSetDevice(const AudioDevice &replacement)
{
    if (AudioDevice *device = find(replacement.id)) {
        *device = replacement;
        emit deviceChanged(replacement.id);
    }
}

void FakeAudioBackend::serverAddDevice(const AudioDevice &device)
{
    m_devices.append(device);
    emit devicesChanged();
}

void FakeAudioBackend::serverRemoveDevice(quint32 id)
{
    m_devices.removeIf([id](const AudioDevice &device) { return device.id == id; });
    emit devicesChanged();
}

void FakeAudioBackend::serverSetDefault(quint32 id)
{
    m_default = id;
    emit defaultOutputChanged();
}

void FakeAudioBackend::serverLeave()
{
    m_devices.clear();
    m_default = 0;
    emit reset();
}

void FakeAudioBackend::serverReturn(const QList<AudioDevice> &devices, quint32 defaultOutput)
{
    m_devices = devices;
    m_default = defaultOutput;
    emit reset();
}

void FakeAudioBackend::setVolume(quint32 id, float volume)
{
    volumeWrites.append({id, volume});
    if (echoWrites)
        serverSetVolume(id, volume);
}

void FakeAudioBackend::setMuted(quint32 id, bool muted)
{
    muteWrites.append({id, muted});
    if (echoWrites)
        serverSetMuted(id, muted);
}

void FakeAudioBackend::setDefaultOutput(quint32 id)
{
    defaultWrites.append(id);
    if (echoWrites)
        serverSetDefault(id);
}
