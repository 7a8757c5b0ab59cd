#include "BridgeLineDecoder.h"

QList<MediaRemotePayload> BridgeLineDecoder::cut(QByteArray &buffer, const QByteArray &bytes)
{
    buffer.append(bytes);
    QList<MediaRemotePayload> payloads;
    qsizetype start = 0;
    qsizetype end;
    while ((end = buffer.indexOf('\n', start)) >= 0) {
        const QByteArrayView line(buffer.constData() + start, end - start);
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (std::optional<MediaRemotePayload> payload = MediaRemotePayload::decode(line))
            payloads.append(std::move(*payload));
    }
    buffer.remove(0, start);
    return payloads;
}

void BridgeLineDecoder::consume(quint64 generation, const QByteArray &bytes)
{
    if (generation != m_generation) {
        m_generation = generation;
        m_buffer.clear();
    }
    for (const MediaRemotePayload &payload : cut(m_buffer, bytes))
        emit decoded(generation, payload);
    emit consumed(m_buffer.isEmpty());
}
