#pragma once

#include <QString>

#include <memory>

class QIODevice;

// Where the background noise plays: the default audio output, pulling mono
// float samples from a device at its preferred rate.
class NoiseOutput
{
public:
    virtual ~NoiseOutput() = default;

    // The default output's sample rate; 0 when there is no output device.
    virtual int sampleRate() const = 0;
    // Starts pulling from `source` (kept by the caller) at `rate`, mono
    // 32-bit float, at `volume` (0…1). False with a French description of
    // the failure in `error`.
    virtual bool start(QIODevice *source, int rate, double volume, QString *error) = 0;
    // Stops pulling; the output is then dropped.
    virtual void stop() = 0;
};

// Makes a new output for each start of the noise.
using NoiseOutputFactory = std::unique_ptr<NoiseOutput> (*)();

// The default audio output: a stream on the sound server, titled "Bruit de
// fond" in mixers, from the module loaded on the first call; null when the
// module is missing. Without a sound server its sample rate is 0.
std::unique_ptr<NoiseOutput> makeDefaultNoiseOutput();
