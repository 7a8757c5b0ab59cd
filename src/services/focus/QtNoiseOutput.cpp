#include "services/focus/NoiseOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

using namespace Qt::StringLiterals;

// The focus noise's audio output through Qt Multimedia, built as a module of
// its own: the program loads it (and Qt Multimedia with it) only when the
// noise first plays (makeDefaultNoiseOutput).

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

// Qt 6.4 names its sound server connection "QtPulseAudio:<pid>", which is
// what mixers show for the noise. libpulse's override of the client's
// properties gives it Orvo's name and icon instead. It is set only while Qt
// Multimedia may connect (looking up the output, making and starting the
// sink), so programs Orvo starts do not inherit it; a value the user set is
// left alone.
class OrvoStreamName
{
public:
    OrvoStreamName()
        : m_set(!qEnvironmentVariableIsSet(name))
    {
        if (m_set)
            qputenv(name, "application.name='Orvo' application.id='com.orvo.island' "
                          "application.icon_name='com.orvo.island'");
    }
    ~OrvoStreamName()
    {
        if (m_set)
            qunsetenv(name);
    }
    OrvoStreamName(const OrvoStreamName &) = delete;
    OrvoStreamName &operator=(const OrvoStreamName &) = delete;

private:
    static constexpr char name[] = "PULSE_PROP_OVERRIDE";
    bool m_set;
};

QAudioDevice defaultOutput()
{
    const OrvoStreamName named;
    return QMediaDevices::defaultAudioOutput();
}

class QtNoiseOutput final : public NoiseOutput
{
public:
    QtNoiseOutput()
        : m_device(defaultOutput())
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
        const OrvoStreamName named;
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

extern "C" __attribute__((visibility("default"))) NoiseOutput *orvo_make_noise_output()
{
    return new QtNoiseOutput;
}
