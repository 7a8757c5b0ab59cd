// The cost of building one state line of the helper library: without
// artwork, with a 300 KB artwork sent in full (a change of artwork), and with
// the same artwork again (only its identifier goes out).

#include "NowPlayingInfo.h"
#include "StateLine.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

using namespace tavric;

namespace {

NowPlayingInfo track(const QByteArray &artwork)
{
    NowPlayingInfo info{
        {NP_INFO_TITLE, {NP_VALUE_STRING, QByteArray("Un titre assez long pour être réaliste"), 0, 0}},
        {NP_INFO_ARTIST, {NP_VALUE_STRING, QByteArray("Un artiste"), 0, 0}},
        {NP_INFO_ALBUM, {NP_VALUE_STRING, QByteArray("Un album"), 0, 0}},
        {NP_INFO_DURATION, {NP_VALUE_REAL, {}, 0, 241.5}},
        {NP_INFO_ELAPSED_TIME, {NP_VALUE_REAL, {}, 0, 83.25}},
        {NP_INFO_PLAYBACK_RATE, {NP_VALUE_REAL, {}, 0, 1}},
        {NP_INFO_TIMESTAMP, {NP_VALUE_DATE, {}, 0, 1765432100.5}},
    };
    if (!artwork.isEmpty())
        info.insert({NP_INFO_ARTWORK_DATA, {NP_VALUE_DATA, artwork, 0, 0}});
    return info;
}

QByteArray artwork300k()
{
    QByteArray bytes(300 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

ClientInfo client()
{
    ClientInfo c;
    c.bundle = QStringLiteral("org.example.player");
    c.name = QStringLiteral("Lecteur");
    return c;
}

void withoutArtwork(benchmark::State &state)
{
    const NowPlayingInfo info = track({});
    const ClientInfo c = client();
    StateLine writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.build(info, true, &c));
}

void artworkInFull(benchmark::State &state)
{
    const NowPlayingInfo info = track(artwork300k());
    const ClientInfo c = client();
    StateLine writer;
    qint64 bytes = 0;
    for (auto _ : state) {
        writer.forgetArtwork();
        const QByteArray line = writer.build(info, true, &c);
        bytes += line.size();
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(bytes);
}

void sameArtworkAgain(benchmark::State &state)
{
    const NowPlayingInfo info = track(artwork300k());
    const ClientInfo c = client();
    StateLine writer;
    writer.build(info, true, &c);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.build(info, true, &c));
}

// What a fetch adds before the line: the copy of the framework's info.
void copyOfInfoWithArtwork(benchmark::State &state)
{
    const QByteArray art = artwork300k();
    const NPInfoEntry entries[] = {
        {NP_INFO_TITLE, {NP_VALUE_STRING, "Titre", 5, 0, 0}},
        {NP_INFO_ARTWORK_DATA, {NP_VALUE_DATA, art.constData(), size_t(art.size()), 0, 0}},
    };
    const NPInfo info{entries, 2};
    for (auto _ : state)
        benchmark::DoNotOptimize(copyInfo(info));
}

} // namespace

BENCHMARK(withoutArtwork)->Unit(benchmark::kMicrosecond);
BENCHMARK(artworkInFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(sameArtworkAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyOfInfoWithArtwork)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
