#pragma once

#include "shared/KeyedListModel.h"
#include "shared/values/AudioOutput.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AudioService;

// What the sound pane shows and offers besides its two switches: the
// system's default output and its volume. Both go to the audio service,
// which publishes the result when the sound server reports it back; the
// pane keeps nothing of its own.
class SoundPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AudioService *audio READ audio WRITE setAudio NOTIFY audioChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The outputs in the service's order; roles key, outputId, name, symbol.
    Q_PROPERTY(ValueListModel *outputs READ outputs CONSTANT)
    // Their names, in the same order (the picker fits the longest).
    Q_PROPERTY(QStringList outputNames READ outputNames NOTIFY outputsChanged)
    // The symbol of the default output; empty when there is none.
    Q_PROPERTY(QString currentSymbol READ currentSymbol NOTIFY outputsChanged)
    // The default output's place in `outputs`; -1 when there is none.
    Q_PROPERTY(int outputIndex READ outputIndex NOTIFY outputsChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeChanged)
    Q_PROPERTY(bool canSetVolume READ canSetVolume NOTIFY canSetVolumeChanged)

public:
    explicit SoundPanePresenter(QObject *parent = nullptr);

    AudioService *audio() const { return m_audio; }
    void setAudio(AudioService *audio);

    static QVariantMap texts();
    ValueListModel *outputs() const { return m_outputs; }
    QStringList outputNames() const;
    QString currentSymbol() const;
    int outputIndex() const;
    double volume() const;
    // Empty while the sound server lists no output at all: there is no
    // volume to show then, only a disabled slider.
    QString volumeText() const;
    bool canSetVolume() const;

    // Makes the output with `id` the system's default output (also for
    // alerts and sound effects). Nothing when no listed output has that id:
    // it went away since the list was drawn. True when asked.
    Q_INVOKABLE bool chooseOutput(quint32 id);
    // On every movement of the slider.
    Q_INVOKABLE void setVolume(double volume);

    // The volume (0 … 1) as a percentage: "62 %".
    static QString volumeText(double volume);

signals:
    void audioChanged();
    void outputsChanged();
    void volumeChanged();
    void canSetVolumeChanged();

private:
    void updateOutputs();

    QPointer<AudioService> m_audio;
    KeyedListModel<AudioOutput> *m_outputs;
};
