#pragma once

#include "services/focus/NoiseOutput.h"

#include <QIODevice>
#include <QString>

#include <memory>

// A scripted audio output: its sample rate, whether it starts, and what it
// was asked.
struct FakeNoiseOutput final : NoiseOutput {
    static inline int rate = 48000;
    static inline bool fails = false;
    static inline int made = 0;
    static inline int started = 0;
    static inline int stopped = 0;
    static inline double volume = 0;
    static void reset()
    {
        rate = 48000;
        fails = false;
        made = started = stopped = 0;
        volume = 0;
    }
    static std::unique_ptr<NoiseOutput> make()
    {
        ++made;
        return std::make_unique<FakeNoiseOutput>();
    }

    int sampleRate() const override { return rate; }
    bool start(QIODevice *source, int, double v, QString *error) override
    {
        if (fails) {
            *error = QStringLiteral("la sortie audio n’a pas pu être ouverte");
            return false;
        }
        if (!source->isOpen())
            return false;
        ++started;
        volume = v;
        return true;
    }
    void stop() override { ++stopped; }

    // Outputs started and not stopped since.
    static int running() { return started - stopped; }
};
