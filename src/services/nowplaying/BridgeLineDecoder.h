#pragma once

#include "services/nowplaying/MediaRemotePayload.h"

#include <QByteArray>
#include <QObject>

// Cuts the helper's output into lines and decodes them, on a thread of its
// own (a line may carry several hundred kilobytes of artwork). Bytes and
// payloads carry the generation of the child they belong to; a new
// generation starts with an empty buffer, so a partial line of an earlier
// child is discarded.
class BridgeLineDecoder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Cuts and decodes without any thread: what `consume` does.
    static QList<MediaRemotePayload> cut(QByteArray &buffer, const QByteArray &bytes);

public slots:
    void consume(quint64 generation, const QByteArray &bytes);

signals:
    void decoded(quint64 generation, const MediaRemotePayload &payload);
    // After each `consume`, once its payloads are out: whether no partial
    // line is left waiting for more bytes.
    void consumed(bool bufferEmpty);

private:
    quint64 m_generation = 0;
    QByteArray m_buffer;
};
