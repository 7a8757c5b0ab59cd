#include "SoundPageChips.h"

SoundPageChips::SoundPageChips(QObject *parent)
    : QObject(parent)
    , m_outputs(AudioService::makeOutputModel(this))
{
}

void SoundPageChips::setAudio(AudioService *audio)
{
    if (m_audio == audio)
        return;
    if (m_audio)
        disconnect(m_audio, nullptr, this, nullptr);
    m_audio = audio;
    if (audio)
        connect(audio, &AudioService::outputsChanged, this, &SoundPageChips::update);
    emit audioChanged();
    update();
}

void SoundPageChips::update()
{
    m_outputs->setItems(m_audio ? m_audio->outputs().mid(0, shown) : QList<AudioOutput>{});
}
