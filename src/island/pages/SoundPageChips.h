#pragma once

#include "services/audio/AudioService.h"
#include "shared/KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

// The chips of the sound page: the audio service's first four outputs, in
// its order, following it output by output.
class SoundPageChips : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AudioService *audio READ audio WRITE setAudio NOTIFY audioChanged)
    // Roles as the service's `outputs`.
    Q_PROPERTY(ValueListModel *outputs READ outputs CONSTANT)

public:
    explicit SoundPageChips(QObject *parent = nullptr);

    static constexpr int shown = 4;

    AudioService *audio() const { return m_audio; }
    void setAudio(AudioService *audio);
    ValueListModel *outputs() const { return m_outputs; }

signals:
    void audioChanged();

private:
    void update();

    QPointer<AudioService> m_audio;
    KeyedListModel<AudioOutput> *m_outputs;
};
