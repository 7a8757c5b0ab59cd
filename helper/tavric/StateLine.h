#pragma once

#include "NowPlayingInfo.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tavric {

// The "%lu-%lu" identifier of an artwork: its length in bytes and a hash of
// every one of its bytes (stable across processes).
QByteArray artworkIdentifier(QByteArrayView data);

// Builds "state" lines and applies the artwork rule: the full artwork goes
// out once per change of artwork; later lines repeat only its identifier.
class StateLine
{
public:
    // The compact JSON object of one state line, without its line feed.
    QByteArray build(const NowPlayingInfo &info, bool playing, const ClientInfo *client);

    // Forgets the last sent identifier: the next artwork is sent in full.
    void forgetArtwork() { m_lastArtworkId.reset(); }
    const std::optional<QByteArray> &lastArtworkId() const { return m_lastArtworkId; }

private:
    std::optional<QByteArray> m_lastArtworkId;
};

// The fixed lines.
QByteArray readyLine();
QByteArray errorLine();
QByteArray timeoutLine();

} // namespace tavric
