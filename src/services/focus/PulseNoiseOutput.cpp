#include "services/focus/NoiseOutput.h"

#include <QIODevice>
#include <QString>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

// The focus noise's audio output: a playback stream of our own on the sound
// server (PulseAudio, or PipeWire's pulse server), fed from libpulse's
// threaded main loop, built as a module of its own that the program loads
// only when the noise first plays (makeDefaultNoiseOutput). Sound mixers
// list the stream under the program's name, titled "Bruit de fond".

namespace {

// The title mixers show for the stream.
constexpr char streamTitle[] = "Bruit de fond";
// How long the main thread waits for the server to answer a step (connect,
// look up the output, open the stream) before it gives up.
constexpr pa_usec_t answerTimeoutUs = 5 * PA_USEC_PER_SEC;

class PulseNoiseOutput final : public NoiseOutput
{
public:
    PulseNoiseOutput()
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return;
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Orvo");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.orvo.island");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "com.orvo.island");
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Orvo", properties);
        pa_proplist_free(properties);
        if (!m_context)
            return;
        pa_context_set_state_callback(m_context, &PulseNoiseOutput::onContextState, this);
        if (pa_threaded_mainloop_start(m_loop) < 0)
            return;
        m_running = true;
        Locked lock(m_loop);
        // Never spawns a server: without one the noise stays silent.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        if (!waitFor([this] { return contextSettled(); }) || pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return;
        m_rate = lookUpRate();
    }

    ~PulseNoiseOutput() override
    {
        stop();
        if (m_running)
            pa_threaded_mainloop_stop(m_loop);
        // The loop's thread has ended: no callback runs any more.
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
    }

    PulseNoiseOutput(const PulseNoiseOutput &) = delete;
    PulseNoiseOutput &operator=(const PulseNoiseOutput &) = delete;

    int sampleRate() const override { return m_rate; }

    bool start(QIODevice *source, int rate, double volume, QString *error) override
    {
        if (!m_context || rate <= 0) {
            *error = u"la sortie audio n’a pas pu être ouverte"_s;
            return false;
        }
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = std::uint32_t(rate);
        spec.channels = 1;
        if (!pa_sample_spec_valid(&spec)) {
            *error = u"format audio refusé par la sortie"_s;
            return false;
        }
        Locked lock(m_loop);
        m_source = source;
        m_gain = float(std::clamp(volume, 0.0, 1.0));
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, streamTitle);
        pa_proplist_sets(properties, PA_PROP_MEDIA_ICON_NAME, "com.orvo.island");
        m_stream = pa_stream_new_with_proplist(m_context, streamTitle, &spec, nullptr, properties);
        pa_proplist_free(properties);
        if (!m_stream) {
            *error = failure();
            return false;
        }
        pa_stream_set_state_callback(m_stream, &PulseNoiseOutput::onStreamState, this);
        pa_stream_set_write_callback(m_stream, &PulseNoiseOutput::onWritable, this);
        if (pa_stream_connect_playback(m_stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
            *error = failure();
            dropStream();
            return false;
        }
        const bool answered = waitFor([this] { return streamSettled(); });
        if (!answered || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            *error = answered ? failure() : u"le serveur de son ne répond pas"_s;
            dropStream();
            return false;
        }
        return true;
    }

    void stop() override
    {
        if (!m_loop)
            return;
        Locked lock(m_loop);
        dropStream();
    }

private:
    // Holds the loop's lock for its scope.
    class Locked
    {
    public:
        explicit Locked(pa_threaded_mainloop *loop)
            : m_loop(loop)
        {
            pa_threaded_mainloop_lock(m_loop);
        }
        ~Locked() { pa_threaded_mainloop_unlock(m_loop); }
        Locked(const Locked &) = delete;
        Locked &operator=(const Locked &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    bool contextSettled() const
    {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    }
    bool streamSettled() const
    {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    }

    // Under the loop's lock: waits until `settled`, or until the server has
    // not answered for a while (false).
    template<typename Settled>
    bool waitFor(Settled settled)
    {
        m_timedOut = false;
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        timeval deadline{};
        pa_gettimeofday(&deadline);
        pa_timeval_add(&deadline, answerTimeoutUs);
        pa_time_event *timer = api->time_new(api, &deadline, &PulseNoiseOutput::onTimeout, this);
        while (!settled() && !m_timedOut)
            pa_threaded_mainloop_wait(m_loop);
        api->time_free(timer);
        return !m_timedOut;
    }

    // Under the loop's lock: the default output's sample rate, 0 without one.
    int lookUpRate()
    {
        m_defaultSink.clear();
        m_sinkRate = 0;
        m_answered = false;
        pa_operation *server = pa_context_get_server_info(m_context, &PulseNoiseOutput::onServerInfo, this);
        if (!server)
            return 0;
        waitFor([this] { return m_answered || !contextSettledGood(); });
        finish(server);
        if (!m_answered || m_defaultSink.isEmpty())
            return 0;
        m_answered = false;
        pa_operation *sink = pa_context_get_sink_info_by_name(m_context, m_defaultSink.constData(),
                                                              &PulseNoiseOutput::onSinkInfo, this);
        if (!sink)
            return 0;
        waitFor([this] { return m_answered || !contextSettledGood(); });
        finish(sink);
        return m_answered ? m_sinkRate : 0;
    }
    bool contextSettledGood() const { return PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)); }
    // Under the loop's lock: drops an operation, cancelling it when it has
    // not ended (its callback will not come).
    static void finish(pa_operation *operation)
    {
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }

    QString failure() const
    {
        const int code = pa_context_errno(m_context);
        if (code == PA_ERR_NOTSUPPORTED || code == PA_ERR_INVALID)
            return u"format audio refusé par la sortie"_s;
        if (code == PA_ERR_CONNECTIONTERMINATED || code == PA_ERR_CONNECTIONREFUSED || code == PA_ERR_KILLED)
            return u"le serveur de son est parti"_s;
        return u"la sortie audio n’a pas pu être ouverte (%1)"_s.arg(QString::fromUtf8(pa_strerror(code)));
    }

    // Under the loop's lock.
    void dropStream()
    {
        if (!m_stream)
            return;
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        m_source = nullptr;
    }

    static void onContextState(pa_context *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<PulseNoiseOutput *>(self)->m_loop, 0);
    }
    static void onStreamState(pa_stream *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<PulseNoiseOutput *>(self)->m_loop, 0);
    }
    static void onTimeout(pa_mainloop_api *, pa_time_event *, const timeval *, void *self)
    {
        auto *output = static_cast<PulseNoiseOutput *>(self);
        output->m_timedOut = true;
        pa_threaded_mainloop_signal(output->m_loop, 0);
    }
    static void onServerInfo(pa_context *, const pa_server_info *info, void *self)
    {
        auto *output = static_cast<PulseNoiseOutput *>(self);
        if (info && info->default_sink_name)
            output->m_defaultSink = QByteArray(info->default_sink_name);
        output->m_answered = true;
        pa_threaded_mainloop_signal(output->m_loop, 0);
    }
    static void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self)
    {
        auto *output = static_cast<PulseNoiseOutput *>(self);
        if (info && eol == 0 && pa_sample_spec_valid(&info->sample_spec))
            output->m_sinkRate = int(info->sample_spec.rate);
        if (eol != 0) {
            output->m_answered = true;
            pa_threaded_mainloop_signal(output->m_loop, 0);
        }
    }

    // On the loop's thread, as the server asks for more: fills the server's
    // buffer from the source at the mixer's volume, with no allocation and
    // no lock of our own.
    static void onWritable(pa_stream *stream, size_t bytes, void *self)
    {
        auto *output = static_cast<PulseNoiseOutput *>(self);
        while (bytes >= sizeof(float) && output->m_source) {
            void *data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
                return;
            size -= size % sizeof(float);
            const qint64 got = size ? output->m_source->read(static_cast<char *>(data), qint64(size)) : 0;
            if (got <= 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            const size_t written = size_t(got) - size_t(got) % sizeof(float);
            auto *samples = static_cast<char *>(data);
            for (size_t at = 0; at < written; at += sizeof(float)) {
                float sample;
                std::memcpy(&sample, samples + at, sizeof sample);
                sample *= output->m_gain;
                std::memcpy(samples + at, &sample, sizeof sample);
            }
            if (pa_stream_write(stream, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= std::min(bytes, written);
        }
    }

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_running = false;
    int m_rate = 0;
    // Read and written under the loop's lock (or on its thread).
    QIODevice *m_source = nullptr;
    float m_gain = 1.0f;
    bool m_timedOut = false;
    bool m_answered = false;
    QByteArray m_defaultSink;
    int m_sinkRate = 0;
};

} // namespace

extern "C" __attribute__((visibility("default"))) NoiseOutput *orvo_make_noise_output()
{
    return new PulseNoiseOutput;
}
