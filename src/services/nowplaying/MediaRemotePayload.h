#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>

#include <optional>

// One event line of the now-playing helper, decoded. "type" is required and
// must be a text; every other key is optional, a JSON null counts as absent,
// and a known key holding a value of another JSON type drops the whole line.
struct MediaRemotePayload
{
    QString type;
    std::optional<bool> playing;
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<double> duration;
    std::optional<double> elapsed;
    std::optional<double> rate;
    std::optional<double> timestamp; // seconds since 1970
    std::optional<QString> bundle;
    std::optional<QString> parentBundle;
    std::optional<QString> appName;
    std::optional<QString> artworkId;
    std::optional<QString> artwork; // Base64

    // Nothing for a line that is not a JSON object of the protocol.
    static std::optional<MediaRemotePayload> decode(QByteArrayView line);

    bool operator==(const MediaRemotePayload &) const = default;
};

Q_DECLARE_METATYPE(MediaRemotePayload)
