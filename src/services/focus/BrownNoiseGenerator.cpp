#include "BrownNoiseGenerator.h"

#include <cstring>

namespace {

constexpr std::uint32_t resolution = 1u << 24;
constexpr float step = 0.02f;
constexpr float leak = 1.02f;
constexpr float gain = 3.5f;
constexpr float level = 0.3f;
// A generous chunk for each pull of the sound server.
constexpr qint64 chunkBytes = 4096 * qint64(sizeof(float));

} // namespace

BrownNoiseGenerator::BrownNoiseGenerator(std::uint64_t seed, QObject *parent)
    : QIODevice(parent)
    , m_state(seed ? seed : 0x9E3779B97F4A7C15ull)
{
}

// xorshift64*: cheap, lock-free and allocation-free on the audio thread.
std::uint32_t BrownNoiseGenerator::draw()
{
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    const std::uint64_t mixed = m_state * 0x2545F4914F6CDD1Dull;
    // 2^24 + 1 values, 0 to 2^24 inclusive.
    return std::uint32_t((mixed >> 32) % (resolution + 1));
}

float BrownNoiseGenerator::whiteOf(std::uint32_t u)
{
    if (u >= resolution)
        return 1.0f;
    return 2.0f * float(u) / float(resolution) - 1.0f;
}

float BrownNoiseGenerator::next()
{
    const float white = whiteOf(draw());
    m_last = (m_last + step * white) / leak;
    return m_last * gain * level;
}

qint64 BrownNoiseGenerator::bytesAvailable() const
{
    return chunkBytes + QIODevice::bytesAvailable();
}

qint64 BrownNoiseGenerator::readData(char *data, qint64 maxSize)
{
    const qint64 frames = maxSize / qint64(sizeof(float));
    for (qint64 i = 0; i < frames; ++i) {
        const float sample = next();
        std::memcpy(data + i * qint64(sizeof(float)), &sample, sizeof(float));
    }
    return frames * qint64(sizeof(float));
}
