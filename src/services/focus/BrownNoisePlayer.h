#pragma once

#include "services/focus/NoiseOutput.h"

#include <memory>

class BrownNoiseGenerator;

// The soft brown noise of focus phases, computed while it plays. Silent (no
// output) or playing; every start builds a new output and a new generator
// whose integrator begins at 0. Main thread.
class BrownNoisePlayer
{
public:
    explicit BrownNoisePlayer(NoiseOutputFactory makeOutput = makeDefaultNoiseOutput);
    ~BrownNoisePlayer();

    // Starts the noise unless it plays already. Without an output device it
    // stays silent and says nothing; when the output fails to start it logs
    // the failure and stays silent, so that a later start tries again.
    void start();
    // Stops and drops the output; a silent player stays silent.
    void stop();
    bool isPlaying() const { return bool(m_output); }

private:
    NoiseOutputFactory m_makeOutput;
    std::unique_ptr<NoiseOutput> m_output;
    std::unique_ptr<BrownNoiseGenerator> m_generator;
};
