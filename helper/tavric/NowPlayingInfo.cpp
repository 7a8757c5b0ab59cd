#include "NowPlayingInfo.h"

namespace tavric {

NowPlayingInfo copyInfo(const NPInfo &info)
{
    NowPlayingInfo copy;
    if (!info.entries)
        return copy;
    for (size_t i = 0; i < info.count; ++i) {
        const NPInfoEntry &entry = info.entries[i];
        if (!entry.key)
            continue;
        InfoValue value;
        value.kind = entry.value.kind;
        switch (entry.value.kind) {
        case NP_VALUE_STRING:
        case NP_VALUE_DATA:
            if (entry.value.bytes)
                value.bytes = QByteArray(entry.value.bytes, qsizetype(entry.value.size));
            break;
        case NP_VALUE_INTEGER:
            value.integer = entry.value.integer;
            break;
        case NP_VALUE_REAL:
        case NP_VALUE_DATE:
            value.real = entry.value.real;
            break;
        default:
            value.kind = NP_VALUE_OTHER;
            break;
        }
        copy.insert_or_assign(std::string(entry.key), std::move(value));
    }
    return copy;
}

bool rateIsPositive(const NowPlayingInfo &info)
{
    const auto it = info.find(NP_INFO_PLAYBACK_RATE);
    if (it == info.end())
        return false;
    if (it->second.kind == NP_VALUE_INTEGER)
        return it->second.integer > 0;
    if (it->second.kind == NP_VALUE_REAL)
        return it->second.real > 0;
    return false;
}

} // namespace tavric
