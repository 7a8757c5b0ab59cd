#pragma once

#include "framework/NowPlayingFramework.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <string>

namespace tavric {

// An owned copy of the framework's now-playing info, which is only valid
// during the callback that delivers it.
struct InfoValue
{
    NPValueKind kind = NP_VALUE_OTHER;
    QByteArray bytes; // STRING, DATA
    qint64 integer = 0;
    double real = 0;
};

using NowPlayingInfo = std::map<std::string, InfoValue, std::less<>>;

NowPlayingInfo copyInfo(const NPInfo &info);

// What the client reported, read during the client callback.
struct ClientInfo
{
    std::optional<QString> bundle;
    std::optional<QString> parentBundle;
    std::optional<QString> name;
};

// Whether the info's playback rate is a number greater than 0; the "playing"
// flag when the framework cannot answer the question itself.
bool rateIsPositive(const NowPlayingInfo &info);

} // namespace tavric
