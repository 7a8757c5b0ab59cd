// The helper's output as the app reads it, from any bytes: cut into lines
// and decoded the same whichever way the pipe splits it, each payload being
// the decoding of one complete line, and the unfinished line kept whole.
//
// The first byte chooses where the bytes are split (the pipe hands over
// chunks of any size); the rest is the output.

#include "services/nowplaying/BridgeLineDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t step = 1 + data[0] % 61;
    const QByteArray output(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QByteArray whole;
    const QList<MediaRemotePayload> atOnce = BridgeLineDecoder::cut(whole, output);

    QByteArray buffer;
    QList<MediaRemotePayload> inChunks;
    for (qsizetype at = 0; at < output.size(); at += qsizetype(step))
        inChunks += BridgeLineDecoder::cut(buffer, output.mid(at, qsizetype(step)));
    if (inChunks != atOnce || buffer != whole)
        std::abort();

    const qsizetype lastEnd = output.lastIndexOf('\n') + 1;
    if (whole != output.mid(lastEnd))
        std::abort();
    QList<MediaRemotePayload> expected;
    for (const QByteArray &line : output.left(lastEnd).split('\n')) {
        if (line.isEmpty())
            continue;
        if (std::optional<MediaRemotePayload> payload = MediaRemotePayload::decode(line))
            expected.append(*payload);
    }
    if (expected != atOnce)
        std::abort();
    return 0;
}
