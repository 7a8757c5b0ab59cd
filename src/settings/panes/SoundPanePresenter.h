#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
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
    // The outputs in the service's order: {id, name, symbol}.
    Q_PROPERTY(QVariantList outputs READ outputs NOTIFY outputsChanged)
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
    QVariantList outputs() const;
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
    QPointer<AudioService> m_audio;
};
