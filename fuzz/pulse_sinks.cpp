// A sink as the sound server describes it: its names, driver, properties
// (any client may load a module that names its sinks as it likes), active
// port and channel volumes. The input builds the description with the
// properties the reader looks at ("device.bus", "device.api",
// "device.class", "device.form_factor", "raop.ip"), values of theirs or any
// text, properties that are not text, a port of any type or none, any
// number of channels at any volume, an index of any value. Checked:
// - a sink without an index gives no device; any other the id index + 1,
//   never 0, its names as given;
// - a volume only from channels the server could have (then settable),
//   always within 0 … 1; muted as given;
// - a sink on the Bluetooth bus, or of a BlueZ api, or on a Bluetooth
//   port, is a Bluetooth device whatever else it says.
#include "FuzzedInput.h"
#include "services/audio/PulseAudioClient.h"

#include <pulse/pulseaudio.h>

#include <cstring>

using fuzzinput::check;

namespace {

// A C string the server could send (no NUL inside), or none.
struct Text {
    QByteArray bytes;
    bool none = false;
    const char *get() const { return none ? nullptr : bytes.constData(); }
};

Text text(fuzzinput::Bytes &in, const QList<QByteArray> &known = {})
{
    Text out;
    switch (in.below(6)) {
    case 0: out.none = true; break;
    case 1:
    case 2:
        if (!known.isEmpty()) {
            out.bytes = in.pick(known);
            break;
        }
        [[fallthrough]];
    default:
        out.bytes = in.raw(16).replace('\0', ' ');
        break;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    static const QList<QByteArray> keys{"device.bus", "device.api", "device.class", "device.form_factor", "raop.ip",
                                        "device.description"};
    static const QList<QByteArray> values{"bluetooth", "bluez5", "bluez", "usb", "pci", "thunderbolt", "raop",
                                          "abstract", "filter", "sound", "internal", "hdmi"};
    static const QList<QByteArray> ports{"analog-output-speaker", "hdmi-output-0", "iec958-stereo-output",
                                         "DisplayPort-1", "headset-output", "HDMI"};
    static const QList<QByteArray> drivers{"module-alsa-card.c", "module-combine-sink.c", "module-null-sink.c",
                                           "module-bluez5-device.c", "PipeWire"};

    pa_sink_info info;
    std::memset(&info, 0, sizeof info);
    const std::uint32_t index = in.u32();
    info.index = in.below(8) == 0 ? PA_INVALID_INDEX : index;
    const Text name = text(in);
    const Text description = text(in);
    const Text driver = text(in, drivers);
    info.name = name.get();
    info.description = description.get();
    info.driver = driver.get();
    info.mute = in.below(3) == 0 ? int(in.u32()) : 0;

    pa_proplist *properties = pa_proplist_new();
    QHash<QString, QString> written;
    for (unsigned n = in.below(5); n > 0 && !in.empty(); --n) {
        const QByteArray key = in.below(6) == 0 ? "x." + in.raw(8).replace('\0', 'x').replace('=', 'x') : in.pick(keys);
        if (in.below(6) == 0) {
            // Not a text: the reader passes it over.
            const QByteArray raw = in.raw(8);
            if (pa_proplist_set(properties, key.constData(), raw.constData(), size_t(raw.size())) == 0)
                written.remove(QString::fromUtf8(key));
            continue;
        }
        const Text value = text(in, values);
        if (pa_proplist_sets(properties, key.constData(), value.bytes.constData()) == 0)
            written.insert(QString::fromUtf8(key), QString::fromUtf8(value.bytes));
    }
    info.proplist = properties;

    pa_sink_port_info port;
    std::memset(&port, 0, sizeof port);
    const Text portName = text(in, ports);
    port.name = portName.get();
    port.type = in.below(16);
    if (in.flag())
        info.active_port = &port;

    info.volume.channels = std::uint8_t(in.below(40));
    for (unsigned c = 0; c < std::min<unsigned>(info.volume.channels, PA_CHANNELS_MAX); ++c) {
        static const pa_volume_t levels[] = {PA_VOLUME_MUTED, PA_VOLUME_NORM / 2, PA_VOLUME_NORM, PA_VOLUME_NORM * 2,
                                             PA_VOLUME_MAX, PA_VOLUME_MAX + 1, PA_VOLUME_INVALID};
        info.volume.values[c] = in.flag() ? levels[in.below(sizeof levels / sizeof *levels)] : in.u32();
    }

    const std::optional<AudioDevice> device = PulseAudioClient::deviceOf(info);
    pa_proplist_free(properties);
    if (info.index == PA_INVALID_INDEX) {
        check(!device);
        return 0;
    }
    check(device.has_value());
    check(device->id != 0 && device->id == info.index + 1);
    check(device->uid == QString::fromUtf8(name.bytes) || (name.none && device->uid.isEmpty()));
    check(device->name == QString::fromUtf8(description.bytes) || (description.none && device->name.isEmpty()));
    check(device->volumeSettable == device->volume.has_value());
    if (device->volume) {
        check(info.volume.channels > 0 && info.volume.channels <= PA_CHANNELS_MAX);
        check(*device->volume >= 0.f && *device->volume <= 1.f);
    }
    check(device->muted == (info.mute != 0) && device->muteSettable);
    if (written.value(u"device.bus"_qs) == u"bluetooth" || written.value(u"device.api"_qs).startsWith(u"bluez")
        || (info.active_port && port.type == PA_DEVICE_PORT_TYPE_BLUETOOTH))
        check(device->transport == AudioOutput::Transport::Bluetooth);
    return 0;
}
