#include "AudioOutputSymbol.h"

#include "design/Symbol.h"

using namespace Qt::StringLiterals;

QString AudioOutputSymbol::of(const QString &name, AudioOutput::Transport transport)
{
    struct NameRule {
        QString part;
        QString symbol;
        QString fallback;
    };
    static const NameRule nameRules[] = {
        {u"airpods max"_s, u"airpodsmax"_s, u"headphones"_s},
        {u"airpods pro"_s, u"airpodspro"_s, u"headphones"_s},
        {u"airpods"_s, u"airpods"_s, u"headphones"_s},
        {u"beats"_s, u"beats.headphones"_s, u"headphones"_s},
        {u"homepod"_s, u"homepod.fill"_s, u"hifispeaker.fill"_s},
    };
    const QString lower = name.toLower();
    for (const NameRule &rule : nameRules) {
        if (lower.contains(rule.part))
            return Symbol::safe(rule.symbol, rule.fallback);
    }
    using Transport = AudioOutput::Transport;
    switch (transport) {
    case Transport::BuiltIn:
        return u"laptopcomputer"_s;
    case Transport::Bluetooth:
    case Transport::BluetoothLowEnergy:
        return u"headphones"_s;
    case Transport::AirPlay:
        return u"airplayaudio"_s;
    case Transport::Hdmi:
    case Transport::DisplayPort:
        return u"tv"_s;
    case Transport::Usb:
    case Transport::Thunderbolt:
        return u"hifispeaker.fill"_s;
    case Transport::Virtual:
    case Transport::Aggregate:
        return u"waveform"_s;
    case Transport::Unknown:
        break;
    }
    return u"speaker.wave.2.fill"_s;
}
