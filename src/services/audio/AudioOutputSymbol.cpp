#include "AudioOutputSymbol.h"

#include "design/Symbol.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 fourCC(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8)
        | quint32(quint8(code[3]));
}

} // namespace

QString AudioOutputSymbol::of(const QString &name, quint32 transport)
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
    switch (transport) {
    case fourCC("bltn"):
        return u"laptopcomputer"_s;
    case fourCC("blue"):
    case fourCC("blea"):
        return u"headphones"_s;
    case fourCC("airp"):
        return u"airplayaudio"_s;
    case fourCC("hdmi"):
    case fourCC("dprt"):
        return u"tv"_s;
    case fourCC("usb "):
    case fourCC("thun"):
        return u"hifispeaker.fill"_s;
    case fourCC("virt"):
    case fourCC("grup"):
        return u"waveform"_s;
    default:
        return u"speaker.wave.2.fill"_s;
    }
}
