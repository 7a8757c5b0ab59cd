#pragma once

#include <QIODevice>

#include <cstdint>

// Brown noise computed as it is read: white noise, uniform over −1 to 1 with
// 24 bits of resolution, through a leaky integrator (pole 1/1.02), scaled by
// 3.5 × 0.3. Reads give mono 32-bit float samples in native byte order; the
// stream never ends. Each generator starts its integrator at 0.
class BrownNoiseGenerator final : public QIODevice
{
public:
    explicit BrownNoiseGenerator(std::uint64_t seed, QObject *parent = nullptr);

    // The next sample.
    float next();
    // The white-noise value of a 24-bit draw `u` in 0…2^24.
    static float whiteOf(std::uint32_t u);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::uint32_t draw();

    std::uint64_t m_state;
    float m_last = 0.0f;
};
