#include "MediaRemotePayload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// False when the key holds a value of another type (the line is dropped).
bool readText(const QJsonObject &json, const char *key, std::optional<QString> &out)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readNumber(const QJsonObject &json, const char *key, std::optional<double> &out)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

bool readBool(const QJsonObject &json, const char *key, std::optional<bool> &out)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

} // namespace

std::optional<MediaRemotePayload> MediaRemotePayload::decode(QByteArrayView line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    const QJsonValue type = json.value(QLatin1StringView("type"));
    if (!type.isString())
        return std::nullopt;
    MediaRemotePayload payload;
    payload.type = type.toString();
    const bool ok = readBool(json, "playing", payload.playing) && readText(json, "title", payload.title)
        && readText(json, "artist", payload.artist) && readText(json, "album", payload.album)
        && readNumber(json, "duration", payload.duration) && readNumber(json, "elapsed", payload.elapsed)
        && readNumber(json, "rate", payload.rate) && readNumber(json, "timestamp", payload.timestamp)
        && readText(json, "bundle", payload.bundle) && readText(json, "parentBundle", payload.parentBundle)
        && readText(json, "appName", payload.appName) && readText(json, "artworkId", payload.artworkId)
        && readText(json, "artwork", payload.artwork);
    if (!ok)
        return std::nullopt;
    return payload;
}
