#include "IslandEvent.h"

#include <array>

QString IslandEvent::caseName() const
{
    static constexpr std::array<const char16_t *, std::variant_size_v<Value>> names = {
        u"volume",      u"audioRoute", u"power", u"lowBattery",   u"peripheral",
        u"drive",       u"display",    u"claudeAlert", u"codexAlert", u"slack",
        u"trackChanged", u"eventSoon", u"focus", u"musicStarted",
    };
    return QString::fromUtf16(names[value.index()]);
}
