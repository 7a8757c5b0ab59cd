#include "NoiseOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

using namespace Qt::StringLiterals;

namespace {

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return u"la sortie audio n’a pas pu être ouverte"_s;
    case QAudio::IOError:
        return u"erreur d’entrée-sortie audio"_s;
    case QAudio::UnderrunError:
        return u"données audio arrivées trop tard"_s;
    case QAudio::FatalError:
        return u"la sortie audio est inutilisable"_s;
    case QAudio::NoError:
        break;
    }
    return u"la sortie audio n’a pas démarré"_s;
}

class QtNoiseOutput final : public NoiseOutput
{
public:
    QtNoiseOutput()
        : m_device(QMediaDevices::defaultAudioOutput())
    {
    }

    int sampleRate() const override
    {
        if (m_device.isNull())
            return 0;
        return std::max(0, m_device.preferredFormat().sampleRate());
    }

    bool start(QIODevice *source, int rate, double volume, QString *error) override
    {
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        if (!m_device.isFormatSupported(format)) {
            *error = u"format audio refusé par la sortie"_s;
            return false;
        }
        m_sink = std::make_unique<QAudioSink>(m_device, format);
        m_sink->setVolume(volume);
        m_sink->start(source);
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            *error = describe(m_sink->error());
            m_sink.reset();
            return false;
        }
        return true;
    }

    void stop() override
    {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
    }

private:
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

std::unique_ptr<NoiseOutput> makeDefaultNoiseOutput()
{
    return std::make_unique<QtNoiseOutput>();
}
