#include "StateLine.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace tavric {

namespace {

QByteArray decimal(quint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

void addString(QJsonObject &object, QLatin1StringView key, const NowPlayingInfo &info, const char *infoKey)
{
    const auto it = info.find(infoKey);
    if (it != info.end() && it->second.kind == NP_VALUE_STRING)
        object.insert(key, QString::fromUtf8(it->second.bytes));
}

void addNumber(QJsonObject &object, QLatin1StringView key, const NowPlayingInfo &info, const char *infoKey)
{
    const auto it = info.find(infoKey);
    if (it == info.end())
        return;
    if (it->second.kind == NP_VALUE_INTEGER)
        object.insert(key, it->second.integer);
    else if (it->second.kind == NP_VALUE_REAL && std::isfinite(it->second.real))
        object.insert(key, it->second.real);
}

QByteArray serialise(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray artworkIdentifier(QByteArrayView data)
{
    const quint64 hash = qHashBits(data.data(), size_t(data.size()), 0);
    return decimal(quint64(data.size())) + '-' + decimal(hash);
}

QByteArray StateLine::build(const NowPlayingInfo &info, bool playing, const ClientInfo *client)
{
    QJsonObject line;
    line.insert(QLatin1StringView("type"), QLatin1StringView("state"));
    line.insert(QLatin1StringView("playing"), playing);
    if (client) {
        if (client->bundle)
            line.insert(QLatin1StringView("bundle"), *client->bundle);
        if (client->parentBundle)
            line.insert(QLatin1StringView("parentBundle"), *client->parentBundle);
        if (client->name)
            line.insert(QLatin1StringView("appName"), *client->name);
    }
    addString(line, QLatin1StringView("title"), info, NP_INFO_TITLE);
    addString(line, QLatin1StringView("artist"), info, NP_INFO_ARTIST);
    addString(line, QLatin1StringView("album"), info, NP_INFO_ALBUM);
    addNumber(line, QLatin1StringView("duration"), info, NP_INFO_DURATION);
    addNumber(line, QLatin1StringView("elapsed"), info, NP_INFO_ELAPSED_TIME);
    addNumber(line, QLatin1StringView("rate"), info, NP_INFO_PLAYBACK_RATE);
    const auto timestamp = info.find(NP_INFO_TIMESTAMP);
    if (timestamp != info.end() && timestamp->second.kind == NP_VALUE_DATE && std::isfinite(timestamp->second.real))
        line.insert(QLatin1StringView("timestamp"), timestamp->second.real);

    const QByteArray *fullArtwork = nullptr;
    const auto artwork = info.find(NP_INFO_ARTWORK_DATA);
    if (artwork != info.end() && artwork->second.kind == NP_VALUE_DATA && !artwork->second.bytes.isEmpty()) {
        const QByteArray id = artworkIdentifier(artwork->second.bytes);
        line.insert(QLatin1StringView("artworkId"), QString::fromLatin1(id));
        if (m_lastArtworkId != id) {
            fullArtwork = &artwork->second.bytes;
            m_lastArtworkId = id;
        }
    } else {
        m_lastArtworkId.reset();
    }
    QByteArray json = serialise(line);
    if (fullArtwork && json.endsWith('}')) {
        // Base64 needs no escaping: append it to the text rather than pass
        // hundreds of kilobytes through the JSON writer.
        json.chop(1);
        json += ",\"artwork\":\"" + fullArtwork->toBase64() + "\"}";
    }
    return json;
}

QByteArray readyLine()
{
    return serialise(QJsonObject{{QLatin1StringView("type"), QLatin1StringView("ready")}});
}

QByteArray errorLine()
{
    return serialise(QJsonObject{{QLatin1StringView("type"), QLatin1StringView("error")},
                                 {QLatin1StringView("message"), QStringLiteral("MediaRemote indisponible")}});
}

QByteArray timeoutLine()
{
    return serialise(QJsonObject{{QLatin1StringView("type"), QLatin1StringView("timeout")}});
}

} // namespace tavric
